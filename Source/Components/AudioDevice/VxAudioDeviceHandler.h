#pragma once

#include "Components/AudioDevice/VxIAudioDeviceHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace VX::Audio
{
// Opens the output device (no inputs, two outputs) with the set-up saved in "audiostate.xml" in the user
// data folder, follows the project sample rate and saves the set-up when asked. With the environment
// variable QUORVIN_AUDIO_DEVICE set to "null" the manager offers only the null output device. Every answer
// is read from the manager; all calls come from the message thread.
class VxAudioDeviceHandler : public juce::ChangeListener,
                             public VxIAudioDeviceHandler,
                             public VxMessageListener<VxAudioDeviceHandler>
{
public:
    VxAudioDeviceHandler();
    ~VxAudioDeviceHandler() override;

    VxAudioDeviceHandler(const VxAudioDeviceHandler&) = delete;
    VxAudioDeviceHandler& operator=(const VxAudioDeviceHandler&) = delete;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void setRunLevel(Interfaceable::RunLevel runLevel) override;
    void saveAudioDeviceState() override;
    double getDeviceSampleRate() override;
    bool setDeviceSampleRate(double sampleRate, bool restartIfUnchanged) override;
    juce::AudioDeviceManager& getAudioDeviceManager() override;
    void logAudioDeviceInfo() override;

    void initialiseAudioDevice();
    // The root element of "audiostate.xml", or an element named "NULL" when there is no usable file.
    juce::XmlElement readAudioDeviceState() const;

    void handleMessageProjectSampleRateChanged(const VxMessageProjectSampleRateChanged& message);

    static juce::File getAudioDeviceStateFile();

private:
    // Raises the audio device error with the text unless it is empty; answers whether it is empty.
    static bool verifyNoDeviceError(const VxSourceLocationInfo& location, const juce::String& errorText);

    juce::AudioDeviceManager m_device_manager;
};
} // namespace VX::Audio
