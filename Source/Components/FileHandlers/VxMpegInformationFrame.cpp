#include "Components/FileHandlers/VxMpegInformationFrame.h"

#include <cstring>

namespace VX::FileHandling
{
namespace
{
juce::uint32 bigEndianAt(const juce::uint8* bytes, juce::int64 at, int count)
{
    juce::uint32 value = 0;
    for (int index = 0; index < count; ++index)
        value = (value << 8) | bytes[at + index];
    return value;
}

// Where the tag's name follows the header and side information: 32 or 17 bytes of side information for MPEG-1
// in stereo or mono, 17 or 9 for the lower rates.
int tagOffsetAfterHeader(bool mpeg1, bool mono)
{
    if (mpeg1)
        return 4 + (mono ? 17 : 32);
    return 4 + (mono ? 9 : 17);
}

enum TagFlags : juce::uint32
{
    FramesFlag = 1,
    BytesFlag = 2,
    TableOfContentsFlag = 4,
    QualityFlag = 8,
};

// The encoder names whose extension carries the delays where LAME puts them.
bool writesEncoderDelays(const juce::uint8* name)
{
    for (const char* encoder : {"LAME", "Lavf", "Lavc"})
        if (std::memcmp(name, encoder, 4) == 0)
            return true;
    return false;
}
} // namespace

std::optional<VxMpegInformationFrame> VxMpegInformationFrame::readAt(const juce::uint8* bytes, juce::int64 size,
                                                                     juce::int64 position)
{
    if (position < 0 || position + 4 > size)
        return std::nullopt;
    const auto header = bigEndianAt(bytes, position, 4);
    const bool layer3 = ((header >> 17) & 3) == 1;
    if ((header & 0xffe00000) != 0xffe00000 || !layer3)
        return std::nullopt;
    const bool mpeg1 = (header & (3u << 19)) == (3u << 19);
    const bool mono = ((header >> 6) & 3) == 3;
    auto at = position + tagOffsetAfterHeader(mpeg1, mono);
    if (at + 8 > size || (std::memcmp(bytes + at, "Xing", 4) != 0 && std::memcmp(bytes + at, "Info", 4) != 0))
        return std::nullopt;

    VxMpegInformationFrame frame;
    frame.samplesPerFrame = mpeg1 ? 1152 : 576;
    const auto flags = bigEndianAt(bytes, at + 4, 4);
    at += 8;
    if ((flags & FramesFlag) != 0)
    {
        if (at + 4 > size)
            return std::nullopt;
        frame.frames = bigEndianAt(bytes, at, 4);
        at += 4;
    }
    at += ((flags & BytesFlag) != 0 ? 4 : 0) + ((flags & TableOfContentsFlag) != 0 ? 100 : 0)
          + ((flags & QualityFlag) != 0 ? 4 : 0);

    // The extension: a name of nine characters, then twelve bytes of levels and settings, then the delays in
    // twelve bits each.
    constexpr int delaysOffset = 21;
    if (at + delaysOffset + 3 <= size && writesEncoderDelays(bytes + at))
    {
        const auto delays = bigEndianAt(bytes, at + delaysOffset, 3);
        frame.hasEncoderDelays = true;
        frame.encoderDelay = static_cast<int>(delays >> 12);
        frame.padding = static_cast<int>(delays & 0xfff);
    }
    return frame;
}
} // namespace VX::FileHandling
