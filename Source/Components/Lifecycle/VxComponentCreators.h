#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

#include <memory>

namespace VX::Lifecycle
{
// The components of the services of the project handling, the presets and the audio playback. Each
// answers the component for its service; until that service is part of the application, a component that
// holds its place (VxPendingComponent).
std::shared_ptr<VxComponentBase> makeProjectStateComponent();
std::shared_ptr<VxComponentBase> makeProjectHandlerComponent();
std::shared_ptr<VxComponentBase> makePresetHandlerComponent();
std::shared_ptr<VxComponentBase> makeAudioControllerComponent();
} // namespace VX::Lifecycle
