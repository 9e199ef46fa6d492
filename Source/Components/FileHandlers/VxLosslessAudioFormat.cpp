/*
 * Turns blocks of two-channel double samples into a stream of Apple Lossless packets.
 * createWriterFor checks the rate, and the writer's constructor sets up the encoder and writes the
 * stream header. A call of write then appends a frame count, a factor and the set-up record,
 * followed by the packets. The block is scaled to a peak of 0.9 and rounded to 32-bit integers by
 * a converter that lives for that one call, so dither and error feedback run on between its
 * packets but not between calls.
 */
#include "Components/FileHandlers/VxLosslessAudioFormat.h"

#include "ALACEncoder.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxRuntimeRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kChannelCount = 2;
constexpr int kBitDepth = 32;
// 2 channels of 32 bits make 8 bytes per frame, so a full packet takes 4096 x 8 = 32768 bytes of
// input.
constexpr int kFrameBytes = kChannelCount * kBitDepth / 8;
constexpr std::int32_t kCookieSize = 24;
// The peak of a scaled block. A peak of 1.0 times 2^31 would not fit into 32 signed bits, and
// dither and fed-back errors come on top.
constexpr double kHeadroom = 0.9;

constexpr double kShaping = 0.5;
constexpr double kFullScale = 2147483648.0;        // w = 2^31
constexpr double kStep = 1.0 / kFullScale;          // wi = 2^-31
// A difference of 32767 between two random values shifts the sample by one integer step.
constexpr double kDitherScale = kStep / 32767.0;    // d
constexpr double kHalfStep = 0.5 * kStep;           // o

ALACAudioFormatDescription makeInputDescription(double sampleRate)
{
    return {sampleRate, kALACFormatLinearPCM, kALACFormatFlagIsSignedInteger | kALACFormatFlagIsPacked,
            kFrameBytes, 1, kFrameBytes, kChannelCount, kBitDepth, 0};
}

ALACAudioFormatDescription makeOutputDescription(double sampleRate)
{
    // Bytes per packet and per frame stay 0 because compressed packets vary in size.
    return {sampleRate, kALACFormatAppleLossless, kALACFormatFlag32BitSourceData, 0,
            VxLosslessAudioFormat::kFramesPerPacket, 0, kChannelCount, kBitDepth, 0};
}
} // namespace

juce::Array<int> VxLosslessAudioFormat::getPossibleBitDepths()
{
    return {32};
}

juce::Array<int> VxLosslessAudioFormat::getPossibleSampleRates()
{
    return {44100, 48000, 96000, 192000};
}

std::unique_ptr<VxLosslessAudioFormat::Writer> VxLosslessAudioFormat::createWriterFor(juce::OutputStream* stream,
                                                                                        double sampleRate)
{
    if (stream == nullptr || !getPossibleBitDepths().contains(kBitDepth))
        return nullptr;
    // Anything that has no integer part in range (NaN included) cannot name a supported rate.
    if (!(sampleRate >= 0.0 && sampleRate < 2147483648.0) ||
        !getPossibleSampleRates().contains(static_cast<int>(sampleRate)))
        return nullptr;
    auto writer = std::make_unique<Writer>(*stream, sampleRate);
    if (!writer->isOk())
        return nullptr;
    return writer;
}

VxLosslessAudioFormat::Writer::Writer(juce::OutputStream& stream, double sampleRate)
    : m_stream(stream), m_inputDescription(makeInputDescription(sampleRate)), m_encoder(std::make_unique<ALACEncoder>())
{
    m_encoder->setFrameSize(kFramesPerPacket);
    m_status = m_encoder->initializeEncoder(makeOutputDescription(sampleRate));
    if (m_status != 0)
        return;

    std::uint32_t cookieSize = m_encoder->getMagicCookieSize(kChannelCount);
    m_magicCookie.resize(cookieSize);
    m_encoder->getMagicCookie(m_magicCookie.data(), cookieSize);
    // The stream has no field for the length of the set-up record, so a record of another size
    // stops the set-up before the header is written.
    m_status = static_cast<std::int32_t>(cookieSize) - kCookieSize;
    if (m_status != 0)
        return;

    m_status = m_stream.write("!LAF", 4) && m_stream.writeInt(1) ? 0 : -1;
}

VxLosslessAudioFormat::Writer::~Writer() = default;

int VxLosslessAudioFormat::Writer::write(const juce::AudioBuffer<double>& audio_buffer, int sample_count)
{
    VX_ASSERT(sample_count <= audio_buffer.getNumSamples());
    if (sample_count > audio_buffer.getNumSamples() || !BufferConverter::hasTwoChannels(audio_buffer))
        return 0;

    // The peak is taken over both channels and the whole buffer. A peak of 0.45 gives the gain 2
    // and the factor 0.5.
    const double magnitude = audio_buffer.getMagnitude(0, audio_buffer.getNumSamples());
    // A silent buffer has no finite gain: it is converted unscaled and stored with the factor 0.
    const double gain = magnitude > 0.0 ? kHeadroom / magnitude : 1.0;
    const double factor = magnitude > 0.0 ? 1.0 / gain : 0.0;

    m_stream.writeInt64(sample_count);
    m_stream.writeDouble(factor);
    m_stream.write(m_magicCookie.data(), m_magicCookie.size());

    // 10000 frames give two full packets and a last one of 1808 frames.
    const int fullPackets = sample_count / kFramesPerPacket;
    std::vector<std::int32_t> samples(static_cast<std::size_t>(kFramesPerPacket) * kChannelCount);
    std::vector<std::uint8_t> packet(std::max<std::size_t>(2 * 16384 + 8, m_encoder->getMaxOutputBytes()));
    BufferConverter converter;

    int framesWritten = 0;
    for (int index = 0; index < fullPackets; ++index)
    {
        if (!writePacket(converter, audio_buffer, framesWritten, kFramesPerPacket, gain, samples, packet))
            return framesWritten;
        framesWritten += kFramesPerPacket;
    }
    if (!writePacket(converter, audio_buffer, framesWritten, sample_count - framesWritten, gain, samples, packet))
        return framesWritten;
    return sample_count;
}

bool VxLosslessAudioFormat::Writer::writePacket(BufferConverter& converter,
                                                const juce::AudioBuffer<double>& audio_buffer, int start, int frames,
                                                double gain, std::vector<std::int32_t>& samples,
                                                std::vector<std::uint8_t>& packet)
{
    converter.scaleAndInterleave(audio_buffer, start, frames, gain, samples.data());
    // Goes into the encoder as the size of the input and comes back as the size of the packet,
    // which is then written in front of it.
    std::int32_t byteCount = frames * kFrameBytes;
    m_status = m_encoder->encode(m_inputDescription, samples.data(), packet.data(), packet.size(), byteCount);
    if (m_status != 0)
        return false;
    m_stream.writeInt(byteCount);
    return m_stream.write(packet.data(), static_cast<std::size_t>(byteCount));
}

bool VxLosslessAudioFormat::BufferConverter::hasTwoChannels(const juce::AudioBuffer<double>& input)
{
    VX_PRECONDITION(input.getNumChannels() == 2);
    return input.getNumChannels() == 2;
}

void VxLosslessAudioFormat::BufferConverter::scaleAndInterleave(const juce::AudioBuffer<double>& input,
                                                                 int start_frame, int frame_count, double gain,
                                                                 std::int32_t* output)
{
    if (!hasTwoChannels(input))
        return;
    for (int frame = 0; frame < frame_count; ++frame)
    {
        m_r2 = m_r1;
        m_r1 = VX::Util::VxRuntimeRandom::next();
        for (int channel = 0; channel < kChannelCount; ++channel)
        {
            const double x = input.getSample(channel, start_frame + frame);
            // The feedback adds half of twice the last error minus the one before: errors of 2 and
            // 1 steps add 1.5 steps.
            const double in = gain * x + kShaping * (2.0 * m_s1[channel] - m_s2[channel]);
            const double t = (m_r1 - m_r2) * kDitherScale + (in + kHalfStep);
            auto q = static_cast<std::int32_t>(t * kFullScale);
            // The cast cuts towards zero, so negative values go one step down: -2.3 becomes -2 and
            // then -3. With the half step added above, this rounds to the nearest integer.
            if (t < 0.0)
                q -= 1;
            // The older error has to be moved on before the newer one is overwritten. The new
            // error is measured against the value before dither and half step, so it includes
            // both.
            m_s2[channel] = m_s1[channel];
            m_s1[channel] = in - q * kStep;
            output[2 * frame + channel] = q;
        }
    }
}
