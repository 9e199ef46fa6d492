#pragma once

#include "Components/AudioController/VxAudioThreadHandover.h"
#include "Components/AudioController/VxIAudioController.h"
#include "Components/AudioController/VxIAudioControllerProjectData.h"
#include "Components/AudioController/VxVUMeter.h"
#include "Components/AudioDevice/VxIAudioDeviceHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLockControl.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "SignalProcessing/Common/VxAudioProcessorChain.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::Audio
{
// Plays the current side of the project on the output device: the tracks' own audio through the side's and
// then the track's effect chain (digital master), or the side's analog preview as it is. Owns the playhead,
// the mute switch, the overload guard and the two meters, and follows the state machine and the settings.
//
// Threads: everything but getNextAudioBlock runs on the message thread; stopPlaybackSynchronously on the
// thread of a project change. The audio thread never waits, allocates, builds or destroys: the track layout
// (ranges and one prepared chain per track) and the side chain are built on the message thread and handed
// over whole; a replaced one is destroyed there once the audio thread has let go of it. Every read of a
// track or preview buffer is bounded by the buffer, so stale ranges play silence, never foreign memory.
class VxAudioController : public juce::AudioSource,
                          public VxIAudioController,
                          public StateMachine::VxIStateMachineListener,
                          public VxMessageListener<VxAudioController>
{
public:
    // The project data comes from the project handler; the device handler must be registered.
    explicit VxAudioController(std::shared_ptr<VxIAudioControllerProjectData> projectData);
    ~VxAudioController() override;

    VxAudioController(const VxAudioController&) = delete;
    VxAudioController& operator=(const VxAudioController&) = delete;

    void setRunLevel(Interfaceable::RunLevel runLevel) override;
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill) override;
    void releaseResources() override;

    void startPlayback() override;
    void stopPlayback() override;
    VxAudioRenderingPause stopPlaybackSynchronously() override;
    bool isPlaying() override;
    void setPlayAnalogPreview(bool analogPreview) override;
    void setMute(bool mute) override;
    bool isMuted() override;

    void setPlayheadPosition(int sample) override;
    void offsetPlayheadPositionSamples(int samples) override;
    void offsetPlayheadPositionSeconds(double seconds) override;
    void offsetPlayheadPositionRevolutions(int revolutions) override;
    void stepPlayheadPosition(bool forward) override;
    void skipPlayhead(bool forward) override;
    void returnToLastPlayPosition() override;
    int getPlayheadPosition() override;

    float getCurrentVUValue(int channel) override;
    float getCurrentPeakHoldValue(int channel) override;

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void handleMessageProjectSampleRateChanged(const VxMessageProjectSampleRateChanged& message);
    void handleMessageLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& message);
    void handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& message);

    // The step of stepPlayheadPosition in milliseconds for the modifier keys: 1, or 100 with Shift; Alt
    // multiplies by ten.
    static int stepMillisecondsFor(const juce::ModifierKeys& modifiers);

    double getOverloadThreshold() const { return m_overload_threshold; }
    double getInputSensitivityGain() const { return m_input_sensitivity_gain; }
    int getLastPlayPosition() const { return m_last_play_position; }
    int getCurrentTrackIndex() const { return m_current_track_index; }
    juce::AudioSourcePlayer& getPlayer() { return m_player; }

private:
    // The tracks of the current side as playback sees them: where each lies on the side and its own
    // prepared effect chain, fresh for every track.
    struct TrackLayout
    {
        std::vector<juce::Range<int>> ranges;
        std::vector<SignalProcessing::VxAudioProcessorChain> chains;
    };

    using ProjectDataReader = std::function<void(const ProjectHandling::VxProjectDataAccess&)>;

    // Runs the reader under an exempt read hold unless a rendering pause is in force; answers whether it ran.
    bool tryReadProjectData(const ProjectDataReader& reader);
    void checkPlayheadPosition();
    void updateCurrentTrack();
    void updateTrackLayout();
    void updateSideEffects();
    // A busy project is read again once it is free.
    void updateInputSensitivity();
    bool tryToUpdateInputSensitivity();
    void setPlaybackStopped();
    int chainBlockSize() const;

    static int trackIndexAt(const std::vector<juce::Range<int>>& ranges, int position, int previous);

    // Audio thread.
    void renderBlock(const juce::AudioSourceChannelInfo& info);
    int renderAnalogPreview(const juce::AudioSourceChannelInfo& info, const Data::VxSide& side, int count);
    int renderDigitalMaster(const juce::AudioSourceChannelInfo& info, const Data::VxSide& side, int count);
    // Renders the track from the side position the segment was chosen at: the playhead itself may be moved by
    // another thread meanwhile.
    void renderTrackSegment(const juce::AudioSourceChannelInfo& info, const Data::VxSide& side,
                            TrackLayout& layout, int trackIndex, int position, int offsetInBlock, int count);
    void meterBlock(const juce::AudioSourceChannelInfo& info);
    void stopAtEndOfSide(int total);
    void resetMetersOnAudioThread();

    VxIAudioDeviceHandler* m_device_handler = nullptr;
    std::shared_ptr<VxIAudioControllerProjectData> m_project_data;
    juce::AudioSourcePlayer m_player;
    std::atomic<double> m_project_sample_rate{-1.0};
    std::atomic<bool> m_mute{false};
    std::atomic<bool> m_overload{false};
    double m_overload_threshold = 1.0;
    VxVUMeter m_left_meter;
    VxVUMeter m_right_meter;
    std::atomic<double> m_input_sensitivity_gain{1.0};
    std::atomic<int> m_playhead{0};
    std::atomic<int> m_last_play_position{0};
    std::atomic<int> m_current_track_index{-1};
    std::atomic<int> m_side_sample_count{0};
    std::atomic<int> m_device_block_size{0};
    VxAudioThreadHandover<TrackLayout> m_track_layout;
    VxAudioThreadHandover<SignalProcessing::VxAudioProcessorChain> m_side_chain;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_analog_preview{false};
    std::unique_ptr<ProjectHandling::VxProjectDataLockControl> m_lock_control;

    // Rendering pauses: the audio thread holds the render mutex for a block and the message thread the
    // reading mutex while it reads the project, both only ever trying them; a pause waits, polling for a
    // bounded time, until each has been free once.
    std::shared_ptr<std::atomic<int>> m_pause_count = std::make_shared<std::atomic<int>>(0);
    std::mutex m_render_mutex;
    std::mutex m_reading_mutex;

    // The meters belong to the audio thread; the message thread sees what it publishes after each block.
    std::array<std::atomic<float>, 2> m_published_vu{};
    std::array<std::atomic<float>, 2> m_published_peak_hold{};
    std::array<std::atomic<bool>, 2> m_vu_read_pending{};
    std::atomic<bool> m_meter_reset_pending{false};

    // The event with which ProjectProcessing was entered (message thread).
    StateMachineClient::EventId m_project_processing_event = StateMachineClient::EventId::Invalid;

    ProjectHandling::VxProjectDataRetry m_input_sensitivity_retry{[this] { return tryToUpdateInputSensitivity(); }};
};
} // namespace VX::Audio
