#pragma once

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// Completes the header of a WAV file of floating-point samples as JUCE's WAV writer leaves it: the writer
// gives such data a 16-byte format chunk and no fact chunk, while a format other than PCM needs the 18-byte
// chunk (with an extension size of 0) and a fact chunk holding the number of sample frames; other tools warn
// about the file. The writer reserves room ahead of its format chunk, in a JUNK chunk, for the header it
// needs once the data outgrows 4 GB; the two chunks take 14 bytes of that room, so the file keeps its size,
// its data offset and every other chunk. No state.
class VxFloatWavHeader
{
public:
    VxFloatWavHeader() = delete;

    // Rewrites the start of the closed file's header; a file that does not begin as the writer's plain
    // floating-point header (RF64, PCM, a header already complete) is left as it is. False only when the
    // file could not be read or written.
    static bool complete(const juce::File& file);
};
} // namespace VX::FileHandling
