#pragma once

#include <cstdint>

namespace VX::FileHandling
{
// What the 40-byte header of a groove file carries after its magic and format version.
struct VxGrooveFileHeader
{
    // Playback speed (bits 0-1), channel layout and payload form; bits the writer does not know travel unchanged.
    enum Flags : std::uint64_t
    {
        TwoChannels = 0x100,
        ThreeChannels = 0x400,
        RawPayload = 0x10000,
        CompressedPayload = 0x20000
    };

    std::uint64_t flags = 0;
    double sample_rate = 0.0;
    std::int64_t sample_count = 0;
    // The reference radius: the right-edge radius of the first frame; raw payloads hold the edges divided by it.
    double scale = 0.0;
};
} // namespace VX::FileHandling
