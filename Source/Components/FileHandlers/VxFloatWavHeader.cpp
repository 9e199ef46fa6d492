/*
 * Rewrites the first 96 bytes of a finished WAV file in place, without moving its samples. The
 * header is read and matched against one exact layout, the chunks behind it are walked to find the
 * data size, and the new chunks are built in memory and written over the old ones. The reading
 * stream is closed before the writing stream opens the same file.
 */
#include "Components/FileHandlers/VxFloatWavHeader.h"

#include <cstring>
#include <optional>

namespace VX::FileHandling
{
namespace
{
// The writer's plain header: RIFF and WAVE, a JUNK chunk of 52 bytes, then a format chunk of 16 bytes, whose
// end is where the next chunk begins.
constexpr juce::int64 wavJunkStart = 12;
constexpr int wavWrittenJunkSize = 52;
constexpr juce::int64 wavFormatStart = wavJunkStart + 8 + wavWrittenJunkSize;
constexpr int wavPlainFormatSize = 16;
constexpr juce::int64 wavHeaderEnd = wavFormatStart + 8 + wavPlainFormatSize;
constexpr int wavExtendedFormatSize = 18;
constexpr int wavFactSize = 4;
// The junk chunk pays for the growth: 2 more format bytes and 12 for the whole fact chunk leave 52
// - 2 - 12 = 38. The assertion below adds it up: 12 + 8 + 38 + 8 + 18 + 8 + 4 = 96, the old end.
constexpr int wavShortenedJunkSize =
    wavWrittenJunkSize - (wavExtendedFormatSize - wavPlainFormatSize) - (8 + wavFactSize);
constexpr int wavFloatFormatTag = 3;
static_assert(wavJunkStart + 8 + wavShortenedJunkSize + 8 + wavExtendedFormatSize + 8 + wavFactSize == wavHeaderEnd);

bool hasIdAt(const juce::MemoryBlock& header, juce::int64 offset, const char* id)
{
    return std::memcmp(static_cast<const char*>(header.getData()) + offset, id, 4) == 0;
}

juce::uint32 wordAt(const juce::MemoryBlock& header, juce::int64 offset)
{
    return juce::ByteOrder::littleEndianInt(static_cast<const char*>(header.getData()) + offset);
}

bool isPlainFloatHeader(const juce::MemoryBlock& header)
{
    // The size test must stay first: the reads after it do no bounds check, and a short file
    // yields a smaller block.
    return header.getSize() == static_cast<size_t>(wavHeaderEnd) && hasIdAt(header, 0, "RIFF")
           && hasIdAt(header, 8, "WAVE") && hasIdAt(header, wavJunkStart, "JUNK")
           && wordAt(header, wavJunkStart + 4) == wavWrittenJunkSize && hasIdAt(header, wavFormatStart, "fmt ")
           && wordAt(header, wavFormatStart + 4) == wavPlainFormatSize
           && juce::ByteOrder::littleEndianShort(static_cast<const char*>(header.getData()) + wavFormatStart + 8)
                  == wavFloatFormatTag;
}

// The size of the data chunk, found by walking the chunks after the header.
std::optional<juce::uint32> dataSizeAfter(juce::FileInputStream& stream)
{
    stream.setPosition(wavHeaderEnd);
    while (stream.getPosition() + 8 <= stream.getTotalLength())
    {
        char id[4] = {};
        stream.read(id, 4);
        // The size is unsigned in the file, so the cast restores values above 2 GB that readInt()
        // returns as negative.
        const auto size = static_cast<juce::uint32>(stream.readInt());
        if (std::memcmp(id, "data", 4) == 0)
            return size;
        // Chunks are padded to an even length and the size leaves out the padding: a size of 5
        // skips 6 bytes.
        stream.setPosition(stream.getPosition() + size + (size & 1));
    }
    return std::nullopt;
}

juce::MemoryBlock completedHeaderStart(const juce::MemoryBlock& header, juce::uint32 frames)
{
    juce::MemoryOutputStream out;
    out.write("JUNK", 4);
    out.writeInt(wavShortenedJunkSize);
    out.writeRepeatedByte(0, wavShortenedJunkSize);
    out.write("fmt ", 4);
    out.writeInt(wavExtendedFormatSize);
    out.write(static_cast<const char*>(header.getData()) + wavFormatStart + 8, wavPlainFormatSize);
    out.writeShort(0); // no extension
    out.write("fact", 4);
    out.writeInt(wavFactSize);
    out.writeInt(static_cast<int>(frames));
    return out.getMemoryBlock();
}
} // namespace

bool VxFloatWavHeader::complete(const juce::File& file)
{
    juce::MemoryBlock header;
    std::optional<juce::uint32> dataSize;
    {
        juce::FileInputStream stream(file);
        if (!stream.openedOk())
            return false;
        stream.readIntoMemoryBlock(header, wavHeaderEnd);
        if (!isPlainFloatHeader(header))
            return true;
        dataSize = dataSizeAfter(stream);
    }
    // The block align field lies 12 bytes into the format data. With two float channels it is 8,
    // so 48,000 data bytes make 6,000 frames.
    const auto blockAlign = juce::ByteOrder::littleEndianShort(static_cast<const char*>(header.getData())
                                                               + wavFormatStart + 8 + 12);
    if (!dataSize.has_value() || blockAlign == 0)
        return true;

    const auto start = completedHeaderStart(header, *dataSize / blockAlign);
    // JUCE opens an existing file without truncating it and starts at its end, hence the explicit
    // move to offset 12.
    juce::FileOutputStream stream(file);
    if (!stream.openedOk() || !stream.setPosition(wavJunkStart) || !stream.write(start.getData(), start.getSize()))
        return false;
    stream.flush();
    return stream.getStatus().wasOk();
}
} // namespace VX::FileHandling
