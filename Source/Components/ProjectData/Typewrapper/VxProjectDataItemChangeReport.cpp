/*
 * Wraps each item change in a shared notification object and passes it to a reporter that lives
 * for that one call only.
 */
#include "Components/ProjectData/Typewrapper/VxProjectDataItemChangeReport.h"

#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeReporter.h"

#include <memory>

namespace VX::Data
{
void reportProjectDataItemChange(ItemId itemId, int flags, int origin)
{
    VxProjectDataChangeReporter reporter;
    reporter.report(std::make_shared<VxNotificationData_Item>(itemId, origin, flags));
}
} // namespace VX::Data
