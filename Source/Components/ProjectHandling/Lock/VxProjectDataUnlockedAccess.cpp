/*
 * Forwards requests for project data to the registered project handler. The data methods call
 * checkAccess first, then go through getProjectHandler, which looks the handler up once per access
 * object and keeps the pointer. A derived class can add a real check by overriding checkAccess.
 * That check covers the moment of the call, not later use of a returned reference.
 */
#include "Components/ProjectHandling/Lock/VxProjectDataUnlockedAccess.h"

#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::ProjectHandling
{
// Runs no checkAccess. The handler must be registered before the first call, because the result is
// dereferenced.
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

int VxProjectDataUnlockedAccess::getCurrentSideIndex() const
{
    checkAccess();
    return getProjectHandler().getCurrentSideIndex();
}

void VxProjectDataUnlockedAccess::setCurrentSideIndex(int index) const
{
    checkAccess();
    getProjectHandler().setCurrentSideIndex(index);
}

Data::VxSide& VxProjectDataUnlockedAccess::getCurrentSide() const
{
    checkAccess();
    // Asks the handler directly, so the check runs once instead of again in getProjectData and
    // getCurrentSideIndex.
    return getProjectHandler().getProjectData().getSideRef(getProjectHandler().getCurrentSideIndex());
}

std::int64_t VxProjectDataUnlockedAccess::getProjectMemorySize() const
{
    checkAccess();
    return getProjectHandler().getProjectMemorySize();
}
} // namespace VX::ProjectHandling
