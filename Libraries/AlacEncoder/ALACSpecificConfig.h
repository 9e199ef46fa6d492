#pragma once

#include <array>
#include <cstdint>

// The decoder set-up record of an Apple Lossless stream (its "magic cookie"): 24 bytes, big-endian fields.
struct ALACSpecificConfig
{
    static constexpr std::size_t kSize = 24;

    std::uint32_t frameLength = 0;
    std::uint8_t compatibleVersion = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t riceHistoryMultiplier = 0; // pb
    std::uint8_t riceInitialHistory = 0;    // mb
    std::uint8_t riceParameterLimit = 0;    // kb
    std::uint8_t numChannels = 0;
    std::uint16_t maxRun = 0;
    std::uint32_t maxFrameBytes = 0;
    std::uint32_t averageBitRate = 0;
    std::uint32_t sampleRate = 0;

    std::array<std::uint8_t, kSize> toBytes() const;
};
