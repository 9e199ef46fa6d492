/*
 * Serialises the set-up record through one advancing write position, so the order of the writes is
 * the byte layout.
 */
#include "ALACSpecificConfig.h"

namespace
{
template <typename T>
std::uint8_t* putBigEndian(std::uint8_t* position, T value)
{
    // Starts at the highest byte: the first shift is 8 for a 16-bit value, so 0x1234 goes out as
    // 0x12, 0x34.
    for (int shift = 8 * (static_cast<int>(sizeof(T)) - 1); shift >= 0; shift -= 8)
        *position++ = static_cast<std::uint8_t>(value >> shift);
    return position;
}
} // namespace

std::array<std::uint8_t, ALACSpecificConfig::kSize> ALACSpecificConfig::toBytes() const
{
    std::array<std::uint8_t, kSize> bytes{};
    std::uint8_t* position = putBigEndian(bytes.data(), frameLength);
    for (const std::uint8_t value :
         {compatibleVersion, bitDepth, riceHistoryMultiplier, riceInitialHistory, riceParameterLimit, numChannels})
        *position++ = value;
    position = putBigEndian(position, maxRun);
    position = putBigEndian(position, maxFrameBytes);
    position = putBigEndian(position, averageBitRate);
    putBigEndian(position, sampleRate);
    return bytes;
}
