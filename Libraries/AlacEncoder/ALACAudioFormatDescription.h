#pragma once

#include <cstdint>

// Four-character format codes as the descriptions carry them ("lpcm" is 0x6C70636D).
constexpr std::uint32_t makeALACFourCharCode(const char (&code)[5])
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

constexpr std::uint32_t kALACFormatLinearPCM = makeALACFourCharCode("lpcm");
constexpr std::uint32_t kALACFormatAppleLossless = makeALACFourCharCode("alac");

// Flags of linear PCM input.
constexpr std::uint32_t kALACFormatFlagIsSignedInteger = 1U << 2;
constexpr std::uint32_t kALACFormatFlagIsPacked = 1U << 3;
// Flag of an Apple Lossless output: the source had 32 bits per sample.
constexpr std::uint32_t kALACFormatFlag32BitSourceData = 4;

// What a stream of samples or packets looks like: the input handed to the encoder and the packets it makes.
struct ALACAudioFormatDescription
{
    double sampleRate = 0.0;
    std::uint32_t formatId = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
    std::uint32_t reserved = 0;
};
