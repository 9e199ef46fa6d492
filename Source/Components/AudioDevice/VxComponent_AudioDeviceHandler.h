#pragma once

#include "Components/AudioDevice/VxAudioDeviceHandler.h"
#include "Infrastructure/Lifecycle/VxInterfaceComponent.h"

namespace VX::Lifecycle
{
// Lifecycle component 8: opens the audio output device and publishes its handler under VxIAudioDeviceHandler.
using VxComponent_AudioDeviceHandler =
    VxInterfaceComponent<VxComponentId::AudioDeviceHandler, Audio::VxIAudioDeviceHandler, Audio::VxAudioDeviceHandler>;
} // namespace VX::Lifecycle
