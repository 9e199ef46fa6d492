/*
 * Forwards to the wrapped stream and patches the caller's buffer after a read, so positions and
 * lengths stay those of the source.
 */
#include "Components/FileHandlers/VxChunkIdOverlay.h"

#include <algorithm>
#include <utility>

namespace VX::FileHandling
{
namespace
{
constexpr char overlaidChunkId[] = "JUNK";
constexpr juce::int64 chunkIdBytes = 4;
} // namespace

VxChunkIdOverlay::VxChunkIdOverlay(std::unique_ptr<juce::InputStream> source, std::vector<juce::int64> idPositions)
    : m_source(std::move(source)), m_id_positions(std::move(idPositions))
{
}

juce::int64 VxChunkIdOverlay::getTotalLength()
{
    return m_source->getTotalLength();
}

bool VxChunkIdOverlay::isExhausted()
{
    return m_source->isExhausted();
}

int VxChunkIdOverlay::read(void* destBuffer, int maxBytesToRead)
{
    // Taken before reading, which moves it.
    const auto start = m_source->getPosition();
    const int bytesRead = m_source->read(destBuffer, maxBytesToRead);
    auto* bytes = static_cast<char*>(destBuffer);
    // Only the part of an identifier within this read is replaced: one at 100, read from 102, puts
    // "NK" into bytes[0] and bytes[1]. A negative bytesRead leaves the range empty.
    for (const auto idAt : m_id_positions)
        for (auto at = std::max(idAt, start); at < std::min(idAt + chunkIdBytes, start + bytesRead); ++at)
            bytes[at - start] = overlaidChunkId[at - idAt];
    return bytesRead;
}

juce::int64 VxChunkIdOverlay::getPosition()
{
    return m_source->getPosition();
}

bool VxChunkIdOverlay::setPosition(juce::int64 newPosition)
{
    return m_source->setPosition(newPosition);
}
} // namespace VX::FileHandling
