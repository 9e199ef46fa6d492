#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace VX::FileHandling
{
// An input stream that passes on the bytes of a RIFF file as they are, except the four-byte chunk identifiers at the
// given positions, which read as "JUNK": a parser that would misread those chunks passes over them by their sizes.
class VxChunkIdOverlay : public juce::InputStream
{
public:
    VxChunkIdOverlay(std::unique_ptr<juce::InputStream> source, std::vector<juce::int64> idPositions);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> m_source;
    std::vector<juce::int64> m_id_positions;
};
} // namespace VX::FileHandling
