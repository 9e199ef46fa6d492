#pragma once

#include "ALACAudioFormatDescription.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class ALACEncoder;

// Two channels of double-precision samples stored compactly: scaled to 32-bit integers with dither and noise
// shaping, then compressed in Apple Lossless packets of 4,096 frames. The "!LAF" stream (little-endian):
// "!LAF", uint32 1, int64 frame count, float64 reconstruction factor (a decoded integer s stands for
// s / 2^31 × factor), the 24-byte Apple Lossless set-up record, then per packet a uint32 byte count and the
// packet. Only writing exists.
class VxLosslessAudioFormat
{
public:
    class Writer;
    class BufferConverter;

    static constexpr int kFramesPerPacket = 4096;

    static juce::Array<int> getPossibleBitDepths();
    static juce::Array<int> getPossibleSampleRates();

    // A writer whose stream header is written, or none: no stream, a sample rate whose integer part is not
    // supported, or an encoder that cannot be set up. The writer appends to the stream, which stays the
    // caller's.
    static std::unique_ptr<Writer> createWriterFor(juce::OutputStream* stream, double sampleRate);
};

class VxLosslessAudioFormat::Writer
{
public:
    // Sets up the encoder and writes "!LAF" and the version; the outcome is the status.
    Writer(juce::OutputStream& stream, double sampleRate);
    ~Writer();

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool isOk() const { return m_status == 0; }
    // 0, the encoder's error, the cookie size minus 24, or -1 for a failed header write.
    std::int32_t getStatus() const { return m_status; }

    // Writes the frame count, the factor, the set-up record and the packets of the first sample_count frames.
    // Answers the frames written: sample_count, or the frames of the packets before a packet that could not be
    // encoded or written. Needs two channels and sample_count within the buffer; otherwise nothing is written.
    int write(const juce::AudioBuffer<double>& audio_buffer, int sample_count);

private:
    bool writePacket(BufferConverter& converter, const juce::AudioBuffer<double>& audio_buffer, int start,
                     int frames, double gain, std::vector<std::int32_t>& samples, std::vector<std::uint8_t>& packet);

    juce::OutputStream& m_stream;
    ALACAudioFormatDescription m_inputDescription;
    std::unique_ptr<ALACEncoder> m_encoder;
    std::vector<std::uint8_t> m_magicCookie;
    std::int32_t m_status = 0;
};

// Scales double samples to 32-bit integers for one write: triangular dither from two successive values of the
// run-time random generator (one per frame, shared by both channels), a half-step offset, and second-order
// error feedback per channel. Its state carries over from packet to packet.
class VxLosslessAudioFormat::BufferConverter
{
public:
    // Reports the assertion "input.getNumChannels() == 2" for any other channel count and answers false.
    static bool hasTwoChannels(const juce::AudioBuffer<double>& input);

    // Converts frame_count frames from start_frame into interleaved integers (channel 0, channel 1 per frame).
    void scaleAndInterleave(const juce::AudioBuffer<double>& input, int start_frame, int frame_count, double gain,
                            std::int32_t* output);

private:
    std::int32_t m_r1 = 0;
    std::int32_t m_r2 = 0;
    double m_s1[2] = {0.0, 0.0};
    double m_s2[2] = {0.0, 0.0};
};
