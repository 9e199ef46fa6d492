/*
 * Writes stereo WAV files that can be longer than 4 GiB yet take little disk space. A header in
 * one of three shapes comes first, then short stretches of a computed pattern at the places where
 * a reader could go wrong, and the rest is left as holes. The returned LongWav tells where the
 * data and the stretches begin. Since patternSample() depends only on frame and channel, a test
 * can work out the expected values without a second file.
 */
#include "LongWavFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace LongWavFiles
{
namespace
{
constexpr juce::int64 fourGiB = juce::int64(1) << 32;

juce::MemoryBlock formatChunkBody(const Layout& layout)
{
    juce::MemoryOutputStream body;
    // Two channels of 24 bits take 6 bytes per frame, of 32 bits 8. A depth of 32 means floating
    // point, format tag 3, and other depths integer PCM, tag 1.
    const int frameBytes = 2 * layout.bits / 8;
    body.writeShort(layout.bits == 32 ? 3 : 1);
    body.writeShort(2);
    body.writeInt(layout.sampleRate);
    body.writeInt(layout.sampleRate * frameBytes);
    body.writeShort(static_cast<short>(frameBytes));
    body.writeShort(static_cast<short>(layout.bits));
    return body.getMemoryBlock();
}

// No pad byte is added, so bodies must have an even length, as the format (16), fact (4) and LIST
// (26) bodies do.
void writeChunk(juce::MemoryOutputStream& out, const char* id, juce::uint32 size, const juce::MemoryBlock& body)
{
    out.write(id, 4);
    out.writeInt(static_cast<int>(size));
    out << body;
}

// Everything before the sample data, the data chunk's header last.
juce::MemoryBlock header(const Layout& layout)
{
    juce::MemoryOutputStream info;
    info.write("INFOISFT", 8);
    // Counts the 13 characters and the closing null.
    info.writeInt(14);
    info.write("Lavf59.27.100\0", 14);
    const auto format = formatChunkBody(layout);

    juce::MemoryOutputStream chunks;
    writeChunk(chunks, "fmt ", static_cast<juce::uint32>(format.getSize()), format);
    if (layout.shape == Shape::Rf64)
    {
        // ffmpeg's frame count in the fact chunk, for RF64 0xFFFFFFFF.
        juce::MemoryOutputStream fact;
        fact.writeInt(-1);
        writeChunk(chunks, "fact", 4, fact.getMemoryBlock());
    }
    writeChunk(chunks, "LIST", static_cast<juce::uint32>(info.getDataSize()), info.getMemoryBlock());

    const int frameBytes = 2 * layout.bits / 8;
    juce::MemoryOutputStream out;
    switch (layout.shape)
    {
        case Shape::Rf64:
        {
            // A negative declaredFrames stands for the real count; another value lets the header
            // disagree with the data.
            const auto declaredFrames = layout.declaredFrames >= 0 ? layout.declaredFrames : layout.frames;
            const auto declaredData = declaredFrames * frameBytes;
            out.write("RF64", 4);
            // -1 is stored as 0xFFFFFFFF, which in RF64 sends the reader to the 64-bit sizes in
            // ds64.
            out.writeInt(-1);
            out.write("WAVE", 4);
            out.write("ds64", 4);
            out.writeInt(28);
            // The RIFF size adds 4 for "WAVE", 36 for the ds64 chunk (8 + 28), the other chunks, 8
            // for the data header and the data.
            out.writeInt64(4 + 36 + static_cast<juce::int64>(chunks.getDataSize()) + 8 + declaredData);
            out.writeInt64(declaredData);
            out.writeInt64(declaredFrames);
            out.writeInt(0);
            out << chunks.getMemoryBlock();
            out.write("data", 4);
            out.writeInt(-1);
            break;
        }
        case Shape::FfmpegPipe:
            out.write("RIFF", 4);
            out.writeInt(-1);
            out.write("WAVE", 4);
            out << chunks.getMemoryBlock();
            out.write("data", 4);
            out.writeInt(-1);
            break;
        case Shape::SoxPipe:
        {
            // Rounded down to whole frames: 0x7ffff000 is 2147479552, which 6-byte frames turn
            // into 2147479548. The RIFF size built on it still fits a signed 32-bit integer.
            const auto standIn = 0x7ffff000 / frameBytes * frameBytes;
            out.write("RIFF", 4);
            out.writeInt(static_cast<int>(4 + chunks.getDataSize() + 8 + standIn));
            out.write("WAVE", 4);
            out << chunks.getMemoryBlock();
            out.write("data", 4);
            out.writeInt(standIn);
            break;
        }
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock patternFrames(juce::int64 first, juce::int64 count, int bits)
{
    juce::MemoryOutputStream out;
    for (auto frame = first; frame < first + count; ++frame)
        for (int channel = 0; channel < 2; ++channel)
        {
            const float sample = patternSample(frame, channel);
            if (bits == 32)
                out.writeFloat(sample);
            else
            {
                // The pattern moves in steps of 1/16384, so scaling by 2^23 is exact. Frame 0 on
                // the left gives 4194816, or 0x400200, written as 00 02 40.
                const auto value = static_cast<int>(sample * (1 << 23));
                out.writeByte(static_cast<char>(value & 0xff));
                out.writeByte(static_cast<char>((value >> 8) & 0xff));
                out.writeByte(static_cast<char>((value >> 16) & 0xff));
            }
        }
    return out.getMemoryBlock();
}

void writeAt(int descriptor, juce::int64 offset, const juce::MemoryBlock& bytes)
{
    ASSERT_EQ(::pwrite(descriptor, bytes.getData(), bytes.getSize(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.getSize()));
}
} // namespace

// The pattern repeats after 4093 frames, an odd number, so a read misplaced by a power of two
// frames meets other values. Opposite signs reveal swapped channels.
float patternSample(juce::int64 frame, int channel)
{
    // Half scale and more: every byte pattern a chunk walk could take for a size is large.
    const auto magnitude = 0.5f + static_cast<float>(frame % 4093 + 1) / 16384.0f;
    return channel == 0 ? magnitude : -magnitude;
}

LongWav write(const juce::File& file, const Layout& layout)
{
    LongWav wav;
    wav.frameBytes = 2 * layout.bits / 8;
    const auto dataBytes = layout.frames * wav.frameBytes;
    const auto head = header(layout);
    wav.dataStart = static_cast<juce::int64>(head.getSize());
    const auto declaredSize = layout.shape == Shape::SoxPipe ? juce::int64(0x7ffff000 / wav.frameBytes * wav.frameBytes)
                                                             : juce::int64(0xffffffff);
    // Where a reader that believes the 32-bit size looks for the next chunk. 0xffffffff is odd, so
    // a pad byte is added and the landing is exactly 4 GiB after dataStart.
    wav.thirtyTwoBitWalkLanding = wav.dataStart + declaredSize + (declaredSize & 1);
    // Centres a stretch on a file offset and keeps it inside the data. The layout needs at least
    // stretchFrames frames, or the upper bound of the clamp would fall below 0.
    const auto frameAt = [&](juce::int64 offset) {
        return std::clamp<juce::int64>((offset - wav.dataStart) / wav.frameBytes - stretchFrames / 2, 0,
                                       layout.frames - stretchFrames);
    };
    wav.stretches = {0, frameAt(wav.thirtyTwoBitWalkLanding)};
    if (wav.dataStart + dataBytes > fourGiB)
        wav.stretches.push_back(frameAt(fourGiB));
    // Stretches can overlap in a shorter file, which does no harm because a frame has the same
    // bytes in each of them.
    wav.stretches.push_back(layout.frames - stretchFrames);

    const int descriptor = ::open(file.getFullPathName().toRawUTF8(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    EXPECT_GE(descriptor, 0) << file.getFullPathName();
    if (descriptor < 0)
        return wav;
    writeAt(descriptor, 0, head);
    for (const auto first : wav.stretches)
        writeAt(descriptor, wav.dataStart + first * wav.frameBytes, patternFrames(first, stretchFrames, layout.bits));
    // Sets the full length, with extraBytes behind the data. Whatever was not written reads as
    // zeros and needs no disk blocks where the file system supports holes.
    EXPECT_EQ(::ftruncate(descriptor, static_cast<off_t>(wav.dataStart + dataBytes + layout.extraBytes)), 0);
    ::close(descriptor);
    return wav;
}

juce::int64 bytesOnDisk(const juce::File& file)
{
    struct stat status{};
    if (::stat(file.getFullPathName().toRawUTF8(), &status) != 0)
        return -1;
    // st_blocks counts units of 512 bytes whatever the block size of the file system, so a file
    // with holes shows less than its length.
    return static_cast<juce::int64>(status.st_blocks) * 512;
}
} // namespace LongWavFiles
