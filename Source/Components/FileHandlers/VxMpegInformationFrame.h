#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace VX::FileHandling
{
// The information frame an encoder writes in front of the frames of a Layer III stream ("Xing", or "Info" for a
// constant bit rate): how many frames follow it and, in the extension of LAME and of FFmpeg's encoders, how many
// samples the encoder put before the source's first sample and after its last.
struct VxMpegInformationFrame
{
    // The decoders of Layer III give every sample this many samples late, on top of the encoder's delay.
    static constexpr int decoderDelay = 529;

    juce::int64 frames = -1; // the frames after this one, -1 when the frame does not count them
    int samplesPerFrame = 1152;
    bool hasEncoderDelays = false;
    int encoderDelay = 0;
    int padding = 0;

    // The frame whose header is at position, or none when there is no information frame.
    static std::optional<VxMpegInformationFrame> readAt(const juce::uint8* bytes, juce::int64 size,
                                                        juce::int64 position);
};
} // namespace VX::FileHandling
