#include "Components/ProjectHandling/Lock/VxProjectDataUnlockedAccess.h"

#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::ProjectHandling
{
VxIProjectHandler& VxProjectDataUnlockedAccess::getProjectHandler() const
{
    if (m_project_handler == nullptr)
        m_project_handler = InterfaceManager::getTypedInterface<VxIProjectHandler>();
    return *m_project_handler;
}

Data::VxProjectData& VxProjectDataUnlockedAccess::getProjectData() const
{
    checkAccess();
    return getProjectHandler().getProjectData();
}

Data::VxProjectSettings& VxProjectDataUnlockedAccess::getProjectSettings() const
{
    checkAccess();
    return getProjectHandler().getProjectSettings();
}

Data::VxApplicationSettings& VxProjectDataUnlockedAccess::getApplicationSettings() const
{
    checkAccess();
    return getProjectHandler().getApplicationSettings();
}
} // namespace VX::ProjectHandling
