/*
 * Forwards the stream calls to the wrapped source and hands back its answers unchanged, while two
 * counters note short reads and yes answers to isExhausted().
 */
#include "Components/FileHandlers/VxReadShortfallRecorder.h"

namespace VX::FileHandling
{
VxReadShortfallRecorder::VxReadShortfallRecorder(std::unique_ptr<juce::InputStream> source)
    : m_source(std::move(source))
{
}

juce::int64 VxReadShortfallRecorder::getTotalLength()
{
    return m_source->getTotalLength();
}

bool VxReadShortfallRecorder::isExhausted()
{
    const bool exhausted = m_source->isExhausted();
    if (exhausted)
        ++m_exhausted_answers;
    return exhausted;
}

int VxReadShortfallRecorder::read(void* destBuffer, int maxBytesToRead)
{
    const int bytesRead = m_source->read(destBuffer, maxBytesToRead);
    // Asking for 0 bytes is not counted; asking for 100 and getting 60, or a negative result, is.
    if (maxBytesToRead > 0 && bytesRead < maxBytesToRead)
        ++m_short_reads;
    return bytesRead;
}

juce::int64 VxReadShortfallRecorder::getPosition()
{
    return m_source->getPosition();
}

bool VxReadShortfallRecorder::setPosition(juce::int64 newPosition)
{
    return m_source->setPosition(newPosition);
}
} // namespace VX::FileHandling
