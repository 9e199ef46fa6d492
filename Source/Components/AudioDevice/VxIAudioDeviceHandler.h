#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace VX::Audio
{
// The owner of the process's audio device manager and with it of the output device.
class VxIAudioDeviceHandler : public Interfaceable, public InterfaceClass<VxIAudioDeviceHandler>
{
public:
    // Writes the manager's state to "audiostate.xml"; nothing when the manager has none.
    virtual void saveAudioDeviceState() = 0;
    // The rate of the open device; 0.0 when none is open.
    virtual double getDeviceSampleRate() = 0;
    // Moves the device to the rate; false for a negative rate. A refusal raises the audio device error.
    virtual bool setDeviceSampleRate(double sampleRate, bool restartIfUnchanged) = 0;
    virtual juce::AudioDeviceManager& getAudioDeviceManager() = 0;
    virtual void logAudioDeviceInfo() = 0;
};
} // namespace VX::Audio
