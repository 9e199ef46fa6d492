#pragma once

#include "Components/AudioDevice/VxIAudioDeviceHandler.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "SignalProcessing/Common/VxAudioProcessorChain.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace VX::Audio
{
// A stereo test signal (a sine or white noise with level, frequency and phase per channel) run through an
// effect chain and played on the output device next to everything else that plays there. Its eight settings
// belong to it alone. It is built, changed and destroyed on the message thread; the device renders it on
// the audio thread, which never waits for the message thread and never sees a chain being replaced.
class VxAudioGenerator : public juce::AudioSource,
                         public Data::VxProjectDataChangeNotificationClient<VxAudioGenerator>
{
public:
    // Registers its player with the device handler's manager and switches the device to the generator's
    // rate; a refused rate leaves the constructor with the audio device error and nothing registered.
    VxAudioGenerator();
    ~VxAudioGenerator() override;

    VxAudioGenerator(const VxAudioGenerator&) = delete;
    VxAudioGenerator& operator=(const VxAudioGenerator&) = delete;

    // The processors of the container's enabled effects replace the chain.
    void setAudioEffects(const Data::VxAudioEffectsContainer& effects);

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    Data::VxProjectDataEnum<Data::VxGeneratorMode>& getGeneratorMode() { return m_generator_mode; }
    Data::VxProjectDataHertzPool& getGeneratorSampleRate() { return m_generator_sample_rate; }
    Data::VxProjectDataDecibelRange& getGeneratorLevelLeft() { return m_generator_level_left; }
    Data::VxProjectDataDecibelRange& getGeneratorLevelRight() { return m_generator_level_right; }
    Data::VxProjectDataHertzRange& getGeneratorFrequencyLeft() { return m_generator_frequency_left; }
    Data::VxProjectDataHertzRange& getGeneratorFrequencyRight() { return m_generator_frequency_right; }
    Data::VxProjectDataDegreeRange& getGeneratorPhaseLeft() { return m_generator_phase_left; }
    Data::VxProjectDataDegreeRange& getGeneratorPhaseRight() { return m_generator_phase_right; }

    // Radians per sample of each channel.
    double getPhaseIncrementLeft() const { return m_phase_increment_left; }
    double getPhaseIncrementRight() const { return m_phase_increment_right; }

private:
    void setItemRangesAndDefaults();
    void attachToDevice();
    void detachFromDevice();
    void updatePhaseIncrements();
    void renderSine(const juce::AudioSourceChannelInfo& info, double gainLeft, double gainRight);
    void renderNoise(const juce::AudioSourceChannelInfo& info, double gainLeft, double gainRight);
    void runProcessors(const juce::AudioSourceChannelInfo& info);

    Data::VxProjectDataEnum<Data::VxGeneratorMode> m_generator_mode{Data::ItemId::GeneratorMode};
    Data::VxProjectDataHertzPool m_generator_sample_rate{Data::ItemId::GeneratorSampleRate};
    Data::VxProjectDataDecibelRange m_generator_level_left{Data::ItemId::GeneratorLevelLeft};
    Data::VxProjectDataDecibelRange m_generator_level_right{Data::ItemId::GeneratorLevelRight};
    Data::VxProjectDataHertzRange m_generator_frequency_left{Data::ItemId::GeneratorFrequencyLeft};
    Data::VxProjectDataHertzRange m_generator_frequency_right{Data::ItemId::GeneratorFrequencyRight};
    Data::VxProjectDataDegreeRange m_generator_phase_left{Data::ItemId::GeneratorPhaseLeft};
    Data::VxProjectDataDegreeRange m_generator_phase_right{Data::ItemId::GeneratorPhaseRight};

    VxIAudioDeviceHandler* m_device_handler = nullptr;
    juce::AudioSourcePlayer m_player;
    std::atomic<bool> m_busy{false};
    std::atomic<double> m_phase_increment_left{0.0};
    std::atomic<double> m_phase_increment_right{0.0};
    // Advanced on the audio thread only.
    double m_angle_left = 0.0;
    double m_angle_right = 0.0;
    juce::Random m_noise;
    // Replaced on the message thread under the mutex; the audio thread only tries it and stays silent
    // for the block when the chain is being replaced, so old processors die off the audio thread.
    std::mutex m_chain_mutex;
    SignalProcessing::VxAudioProcessorChain m_chain;
    Data::VxNotificationChangeInfo m_change_info{Data::NotificationAction::ProjectData_General};
};
} // namespace VX::Audio
