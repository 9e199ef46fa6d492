#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace VX::Audio
{
// The device type that offers the one null output device.
class VxNullAudioDeviceType : public juce::AudioIODeviceType
{
public:
    VxNullAudioDeviceType();

    void scanForDevices() override;
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override;
    // The null device for its own output name (or none given) without an input; nothing otherwise.
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;
};
} // namespace VX::Audio
