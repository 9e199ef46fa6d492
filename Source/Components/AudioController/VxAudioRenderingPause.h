#pragma once

#include <atomic>
#include <memory>

namespace VX::Audio
{
// Keeps playback from reading the project data while it lives: every block renders silence and the playhead
// stands still. Handed out by VxIAudioController::stopPlaybackSynchronously once the audio thread has left
// the block it was rendering. Holding one does not keep the audio controller alive, and releasing one after
// the controller is gone is harmless.
class VxAudioRenderingPause
{
public:
    VxAudioRenderingPause() = default;
    explicit VxAudioRenderingPause(std::shared_ptr<std::atomic<int>> pauseCount);
    ~VxAudioRenderingPause();

    VxAudioRenderingPause(VxAudioRenderingPause&& other) noexcept = default;
    VxAudioRenderingPause& operator=(VxAudioRenderingPause&& other) noexcept;
    VxAudioRenderingPause(const VxAudioRenderingPause&) = delete;
    VxAudioRenderingPause& operator=(const VxAudioRenderingPause&) = delete;

    // Lets playback read the project data again (when no other pause is in force).
    void release();
    bool isHeld() const { return m_pause_count != nullptr; }

private:
    std::shared_ptr<std::atomic<int>> m_pause_count;
};
} // namespace VX::Audio
