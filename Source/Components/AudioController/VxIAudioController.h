#pragma once

#include "Components/AudioController/VxAudioRenderingPause.h"
#include "InterfaceManagement/Interfaceable.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Playback of the current side: transport, playhead, playback source, mute and the two meters. Called on the
// message thread, except getNextAudioBlock (audio device thread) and stopPlaybackSynchronously (any thread but
// the audio thread).
class VxIAudioController : public Interfaceable, public InterfaceClass<VxIAudioController>
{
public:
    ~VxIAudioController() override = default;

    virtual void prepareToPlay(int samplesPerBlockExpected, double sampleRate) = 0;
    virtual void getNextAudioBlock(const juce::AudioSourceChannelInfo& bufferToFill) = 0;
    virtual void releaseResources() = 0;

    virtual void startPlayback() = 0;
    virtual void stopPlayback() = 0;
    virtual bool isPlaying() = 0;
    // Digital master (false) or analog preview (true); takes effect with the next block.
    virtual void setPlayAnalogPreview(bool analogPreview) = 0;
    virtual void setMute(bool mute) = 0;
    // Muted by the user or silenced by the overload guard.
    virtual bool isMuted() = 0;

    virtual void setPlayheadPosition(int sample) = 0;
    virtual void offsetPlayheadPositionSamples(int samples) = 0;
    virtual void offsetPlayheadPositionSeconds(double seconds) = 0;
    virtual void offsetPlayheadPositionRevolutions(int revolutions) = 0;
    // One step of 1 ms, 100 ms with Shift, ten times that with Alt.
    virtual void stepPlayheadPosition(bool forward) = 0;
    // To the start of the next track, or of the current or previous one.
    virtual void skipPlayhead(bool forward) = 0;
    virtual void returnToLastPlayPosition() = 0;
    virtual int getPlayheadPosition() = 0;

    // Readings of channel 0 (left) or 1 (right); -1.0 while stopped.
    virtual float getCurrentVUValue(int channel) = 0;
    virtual float getCurrentPeakHoldValue(int channel) = 0;

    // Stops playback and returns once the audio thread has left the block it may be rendering (or after a
    // time-out of a few seconds, which is logged). Until the returned pause is released, playback does not
    // read the project data. Code that changes sides, tracks, the current side or groove data holds it for as
    // long as the change lasts.
    [[nodiscard]] virtual VX::Audio::VxAudioRenderingPause stopPlaybackSynchronously() = 0;
};
