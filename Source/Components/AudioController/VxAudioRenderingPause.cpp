/*
 * Holds one count on a shared counter from construction until release or destruction; pauses add
 * up, and shared ownership keeps the counter valid for a pause that outlives its giver.
 */
#include "Components/AudioController/VxAudioRenderingPause.h"

#include <utility>

namespace VX::Audio
{
VxAudioRenderingPause::VxAudioRenderingPause(std::shared_ptr<std::atomic<int>> pauseCount)
    : m_pause_count(std::move(pauseCount))
{
    if (m_pause_count != nullptr)
        ++*m_pause_count;
}

VxAudioRenderingPause::~VxAudioRenderingPause()
{
    release();
}

VxAudioRenderingPause& VxAudioRenderingPause::operator=(VxAudioRenderingPause&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_pause_count = std::move(other.m_pause_count);
    }
    return *this;
}

void VxAudioRenderingPause::release()
{
    // Emptying the pointer makes a second release harmless.
    if (m_pause_count != nullptr)
        --*std::exchange(m_pause_count, nullptr);
}
} // namespace VX::Audio
