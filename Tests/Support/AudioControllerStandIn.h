/*
 * Implements the audio controller interface with empty actions and fixed answers. No call changes
 * what a later one reports: it stays stopped, unmuted and at position 0.
 */
#pragma once

#include "Components/AudioController/VxIAudioController.h"

namespace Quorvin::Test
{
// An audio controller that plays nothing and answers silence; a test overrides the calls it looks at.
class AudioControllerStandIn : public VxIAudioController
{
public:
    void setRunLevel(RunLevel) override {}
    void prepareToPlay(int, double) override {}
    // The buffer is left just as the caller passed it in.
    void getNextAudioBlock(const juce::AudioSourceChannelInfo&) override {}
    void releaseResources() override {}
    void startPlayback() override {}
    void stopPlayback() override {}
    // Stays false even after startPlayback, so a test of code that waits for playback to begin has
    // to override it.
    bool isPlaying() override { return false; }
    void setPlayAnalogPreview(bool) override {}
    void setMute(bool) override {}
    bool isMuted() override { return false; }
    void setPlayheadPosition(int) override {}
    void offsetPlayheadPositionSamples(int) override {}
    void offsetPlayheadPositionSeconds(double) override {}
    void offsetPlayheadPositionRevolutions(int) override {}
    void stepPlayheadPosition(bool) override {}
    void skipPlayhead(bool) override {}
    void returnToLastPlayPosition() override {}
    int getPlayheadPosition() override { return 0; }
    // Both level calls ignore their argument and give -1, not 0.
    float getCurrentVUValue(int) override { return -1.0f; }
    float getCurrentPeakHoldValue(int) override { return -1.0f; }
    // Returns at once, as there is no playback to wait for.
    VX::Audio::VxAudioRenderingPause stopPlaybackSynchronously() override { return {}; }
};
} // namespace Quorvin::Test
