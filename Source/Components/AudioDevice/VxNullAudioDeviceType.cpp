/*
 * Presents one output device and no inputs to the audio device manager. The name list, the default
 * index and the index lookup agree on this: output 0 is the null device, and questions about
 * inputs get an empty list or -1.
 */
#include "Components/AudioDevice/VxNullAudioDeviceType.h"

#include "Components/AudioDevice/VxNullAudioDevice.h"

namespace VX::Audio
{
VxNullAudioDeviceType::VxNullAudioDeviceType()
    : juce::AudioIODeviceType(VxNullAudioDevice::typeName)
{
}

void VxNullAudioDeviceType::scanForDevices()
{
}

juce::StringArray VxNullAudioDeviceType::getDeviceNames(bool wantInputNames) const
{
    if (wantInputNames)
        return {};
    return {VxNullAudioDevice::deviceName};
}

int VxNullAudioDeviceType::getDefaultDeviceIndex(bool forInput) const
{
    return forInput ? -1 : 0;
}

int VxNullAudioDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    // The conditional binds last, so the whole && chain chooses between 0 and -1; the null check
    // must stay ahead of getName().
    return !asInput && device != nullptr && device->getName() == VxNullAudioDevice::deviceName ? 0 : -1;
}

bool VxNullAudioDeviceType::hasSeparateInputsAndOutputs() const
{
    return true;
}

juce::AudioIODevice* VxNullAudioDeviceType::createDevice(const juce::String& outputDeviceName,
                                                         const juce::String& inputDeviceName)
{
    if (inputDeviceName.isNotEmpty())
        return nullptr;
    if (outputDeviceName.isNotEmpty() && outputDeviceName != VxNullAudioDevice::deviceName)
        return nullptr;
    return new VxNullAudioDevice();
}
} // namespace VX::Audio
