#include "Components/ProjectData/Typewrapper/VxProjectDataItemChangeReport.h"

#include "InterfaceManagement/InterfaceManager.h"

namespace VX::Data
{
namespace
{
// The registry key of the project-data change-notification dispatcher.
const std::string dispatcherInterfaceKey = "class VX::Data::VxIProjectDataChangeNotificationDispatcher";
} // namespace

void reportProjectDataItemChange(ItemId /*itemId*/, int /*flags*/, int /*origin*/)
{
    // The item record for the dispatcher is made here once the dispatcher exists; until then a notified
    // change finds no dispatcher, as with an application that has none registered.
    InterfaceManager::getInterface(dispatcherInterfaceKey);
}
} // namespace VX::Data
