/*
 * Reaches the open project through the project handler and answers pointers into its data, not
 * copies. Both getters run the access object's type check first and then use the cached handler. A
 * null answer means that no handler is registered or, for the side, that the project has no sides.
 */
#include "Components/AudioController/VxAudioControllerProjectHandlerData.h"

#include "Components/ProjectData/VxProjectData.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::Audio
{
ProjectHandling::VxIProjectHandler* VxAudioControllerProjectHandlerData::handler()
{
    auto* found = m_handler.load(std::memory_order_acquire);
    // A missing handler is not remembered, so later calls search the registry again until one is
    // registered.
    if (found == nullptr && InterfaceManager::isInterfaceRegistered<ProjectHandling::VxIProjectHandler>())
    {
        found = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>();
        m_handler.store(found, std::memory_order_release);
    }
    return found;
}

const Data::VxSide* VxAudioControllerProjectHandlerData::getCurrentSide(const ProjectHandling::VxProjectDataAccess& access)
{
    access.doTypeCheck();
    auto* projectHandler = handler();
    if (projectHandler == nullptr || projectHandler->getProjectData().getSideCount() == 0)
        return nullptr;
    return &projectHandler->getProjectData().getSideRefConst(projectHandler->getCurrentSideIndex());
}

const Data::VxProjectSettings* VxAudioControllerProjectHandlerData::getProjectSettings(
    const ProjectHandling::VxProjectDataAccess& access)
{
    access.doTypeCheck();
    auto* projectHandler = handler();
    return projectHandler == nullptr ? nullptr : &projectHandler->getProjectSettings();
}
} // namespace VX::Audio
