#pragma once

#include "ALACAudioFormatDescription.h"
#include "ALACSpecificConfig.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Apple Lossless encoder for two channels of 32-bit integer samples. Each call encodes one packet of up to
// the frame size: a channel-pair element whose upper 16 bits per sample are stereo-decorrelated, adaptively
// predicted and Golomb-Rice coded while the lower 16 bits travel verbatim, or, when that would not be
// smaller, the same frames uncompressed; then the end tag.
class ALACEncoder
{
public:
    static constexpr std::int32_t kNoError = 0;
    static constexpr std::int32_t kParamError = -50;
    static constexpr std::int32_t kBufferTooSmallError = -51;

    static constexpr std::uint32_t kDefaultFrameSize = 4096;
    static constexpr std::uint32_t kMaxFrameSize = 16384;

    ALACEncoder();

    // Frames per packet; set before initializeEncoder.
    void setFrameSize(std::uint32_t frameSize);
    std::uint32_t getFrameSize() const { return m_frameSize; }

    // Accepts an Apple Lossless description of two 32-bit channels; kParamError for anything else or for a
    // frame size outside 1 to kMaxFrameSize.
    std::int32_t initializeEncoder(const ALACAudioFormatDescription& outputFormat);

    // The cookie never carries a channel layout: 24 bytes.
    std::uint32_t getMagicCookieSize(std::uint32_t numChannels) const;
    // Copies the cookie when ioSize allows and sets ioSize to the bytes copied (0 when it does not fit).
    void getMagicCookie(std::uint8_t* cookie, std::uint32_t& ioSize) const;

    // The largest packet a call can produce for the frame size: room enough for every call.
    std::size_t getMaxOutputBytes() const;

    // input: ioNumBytes bytes of interleaved samples as inputFormat describes (two signed 32-bit channels).
    // On success ioNumBytes becomes the packet's size; on an error it becomes 0. The packet never takes more
    // than outputCapacity bytes: kBufferTooSmallError when it cannot fit.
    std::int32_t encode(const ALACAudioFormatDescription& inputFormat, const void* input, std::uint8_t* output,
                        std::size_t outputCapacity, std::int32_t& ioNumBytes);

private:
    struct ChannelCoding;

    void splitAndMix(const std::int32_t* interleaved, int frameCount);
    void chooseStereoMix(int frameCount);
    ChannelCoding chooseChannelCoding(int channel, int frameCount);
    std::size_t compressedBitCount(int frameCount, const ChannelCoding (&coding)[2]) const;
    std::size_t escapeBitCount(int frameCount) const;
    template <typename Sink>
    void writeCompressed(Sink& sink, int frameCount, const ChannelCoding (&coding)[2]) const;
    template <typename Sink>
    void writeEscape(Sink& sink, const std::int32_t* interleaved, int frameCount) const;
    template <typename Sink>
    void writeElementHeader(Sink& sink, int frameCount, bool escaped) const;

    std::uint32_t m_frameSize = kDefaultFrameSize;
    bool m_initialized = false;
    ALACSpecificConfig m_config;

    int m_mixRes = 0;
    std::vector<std::int32_t> m_interleaved; // the packet's input, copied out of the caller's bytes
    std::vector<std::int32_t> m_upper[2];   // upper 16 bits of left and right
    std::vector<std::uint16_t> m_lower[2];  // lower 16 bits of left and right
    std::vector<std::int32_t> m_mixed[2];   // the two coded channels
    std::vector<std::int32_t> m_residuals[2];
    std::vector<std::int32_t> m_trialResiduals;
};
