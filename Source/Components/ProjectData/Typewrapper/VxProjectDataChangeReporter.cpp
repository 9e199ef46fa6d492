/*
 * Looks the dispatcher up once, at construction, and keeps the plain pointer, so the dispatcher
 * must outlive the reporter's last report.
 */
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeReporter.h"

#include "InterfaceManagement/InterfaceManager.h"

namespace VX::Data
{
VxProjectDataChangeReporter::VxProjectDataChangeReporter()
    : m_dispatcher(InterfaceManager::getTypedInterface<VxIProjectDataChangeNotificationDispatcher>())
{
}

void VxProjectDataChangeReporter::report(const std::shared_ptr<VxNotificationData>& data)
{
    m_dispatcher->itemChanged(data);
}
} // namespace VX::Data
