/*
 * Builds the audio controller, registers it as a raw pointer and later takes that pointer back to
 * delete it.
 */
#include "Components/AudioController/VxComponent_AudioController.h"

#include "Components/AudioController/VxAudioController.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <utility>

namespace VX::Lifecycle
{
VxComponent_AudioController::VxComponent_AudioController(
    std::shared_ptr<Audio::VxIAudioControllerProjectData> projectData)
    : m_project_data(std::move(projectData))
{
}

void VxComponent_AudioController::create()
{
    auto controller = std::make_unique<Audio::VxAudioController>(m_project_data);
    InterfaceManager::setInterface<VxIAudioController>(controller.get());
    // Given up only after registration, so an exception thrown there still deletes the controller.
    controller.release();
}

void VxComponent_AudioController::destroy()
{
    // Fetched before the entry is removed; the controller is deleted at the end of the scope,
    // after the removal.
    std::unique_ptr<VxIAudioController> controller(InterfaceManager::getTypedInterface<VxIAudioController>());
    InterfaceManager::removeInterface<VxIAudioController>();
}
} // namespace VX::Lifecycle
