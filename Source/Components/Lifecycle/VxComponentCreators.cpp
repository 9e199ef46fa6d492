#include "Components/Lifecycle/VxComponentCreators.h"

#include "Components/Lifecycle/VxPendingComponent.h"
#include "Components/Presets/VxIPresetHandler.h"
#include "Components/Presets/detail/VxPresetHandler.h"
#include "Infrastructure/Lifecycle/VxInterfaceComponent.h"

namespace VX::Lifecycle
{
std::shared_ptr<VxComponentBase> makeProjectStateComponent()
{
    return std::make_shared<VxPendingComponent<VxComponentId::ProjectState>>();
}

std::shared_ptr<VxComponentBase> makeProjectHandlerComponent()
{
    return std::make_shared<VxPendingComponent<VxComponentId::ProjectHandler>>();
}

std::shared_ptr<VxComponentBase> makePresetHandlerComponent()
{
    return std::make_shared<
        VxInterfaceComponent<VxComponentId::PresetHandler, Preset::VxIPresetHandler, Preset::VxPresetHandler>>();
}

std::shared_ptr<VxComponentBase> makeAudioControllerComponent()
{
    return std::make_shared<VxPendingComponent<VxComponentId::AudioController>>();
}
} // namespace VX::Lifecycle
