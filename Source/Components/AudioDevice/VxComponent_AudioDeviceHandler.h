#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Lifecycle component 8: opens the audio output device and publishes its handler under VxIAudioDeviceHandler.
class VxComponent_AudioDeviceHandler : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getId() const override { return VxComponentId::AudioDeviceHandler; }
};
} // namespace VX::Lifecycle
