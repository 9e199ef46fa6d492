/*
 * Makes four of the application's components behind functions that return the base type, so a
 * caller needs none of the concrete component headers. Each call makes a new object and leaves its
 * create() to the caller, who shares ownership through the returned pointer.
 */
#include "Components/Lifecycle/VxComponentCreators.h"

#include "Components/AudioController/VxAudioControllerProjectHandlerData.h"
#include "Components/AudioController/VxComponent_AudioController.h"
#include "Components/Presets/VxIPresetHandler.h"
#include "Components/Presets/detail/VxPresetHandler.h"
#include "Components/ProjectHandling/VxComponent_ProjectHandler.h"
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Infrastructure/Lifecycle/VxInterfaceComponent.h"

namespace VX::Lifecycle
{
std::shared_ptr<VxComponentBase> makeProjectStateComponent()
{
    return std::make_shared<VxComponent_ProjectState>();
}

std::shared_ptr<VxComponentBase> makeProjectHandlerComponent()
{
    return std::make_shared<VxComponent_ProjectHandler>();
}

std::shared_ptr<VxComponentBase> makePresetHandlerComponent()
{
    return std::make_shared<
        VxInterfaceComponent<VxComponentId::PresetHandler, Preset::VxIPresetHandler, Preset::VxPresetHandler>>();
}

// The component receives a newly made project handler data object, which no other component made
// here shares.
std::shared_ptr<VxComponentBase> makeAudioControllerComponent()
{
    return std::make_shared<VxComponent_AudioController>(std::make_shared<Audio::VxAudioControllerProjectHandlerData>());
}
} // namespace VX::Lifecycle
