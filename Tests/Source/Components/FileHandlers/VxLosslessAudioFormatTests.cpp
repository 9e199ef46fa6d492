/*
 * Checks a lossless audio writer by taking its output apart again. Buffers filled by small
 * generator functions go through the writer into a memory stream, are split by parseStream into
 * header and packets, and are decoded by a reference ALAC decoder. The result is compared with the
 * integers that the format's own converter yields for the same input. The conversion draws from a
 * random generator that belongs to the thread, so such a comparison holds only if the same seed is
 * set before both conversions.
 */
#include "Components/FileHandlers/VxLosslessAudioFormat.h"

#include "Support/AlacReferenceDecoder.h"
#include "Support/LogCapture.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxRuntimeRandom.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using Quorvin::Test::AlacReferenceDecoder;
using VX::Util::VxAssertionControl;
using VX::Util::VxAssertionMode;
using VX::Util::VxRuntimeRandom;
using VX::Util::VxTemporaryAssertionModeChanger;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Puts the calling thread's random generator state back when the test ends.
class RandomStateGuard
{
public:
    // Declare it before the first call that seeds or draws: it saves the state it finds, so a
    // later one would put back a state the test has already changed.
    RandomStateGuard() : m_state(VxRuntimeRandom::getState()) {}
    ~RandomStateGuard() { VxRuntimeRandom::setState(m_state); }

private:
    std::uint32_t m_state;
};

// Collects the expressions of failed checks while it lives; their log lines go to a capture.
class AssertionRecorder
{
public:
    // The action is pushed in the body, when m_expressions exists already. It holds this object's
    // address, so the recorder must stay where it was built.
    AssertionRecorder() : m_mode(VxAssertionMode::UserAction)
    {
        VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { m_expressions.emplace_back(expression); });
    }
    ~AssertionRecorder() { VxAssertionControl::popUserAction(); }

    const std::vector<std::string>& expressions() const { return m_expressions; }

private:
    Quorvin::Test::LogCapture m_log;
    VxTemporaryAssertionModeChanger m_mode;
    std::vector<std::string> m_expressions;
};

// Accepts writes until the total would pass its limit, then refuses every write.
class LimitedOutputStream : public juce::OutputStream
{
public:
    explicit LimitedOutputStream(std::size_t limit) : m_limit(limit) {}

    void flush() override {}
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return static_cast<juce::int64>(m_written); }
    bool write(const void*, std::size_t bytes) override
    {
        // A write is taken whole or not at all, and one refusal is final. With a limit of 7, a
        // first write of 4 bytes passes and a second one of 4 is refused because 8 exceeds 7; from
        // then on even a single byte is refused.
        if (m_failed || m_written + bytes > m_limit)
        {
            m_failed = true;
            return false;
        }
        m_written += bytes;
        return true;
    }

private:
    std::size_t m_limit;
    std::size_t m_written = 0;
    bool m_failed = false;
};

using Generator = std::function<double(int channel, int frame)>;

juce::AudioBuffer<double> makeBuffer(int frames, const Generator& generator)
{
    juce::AudioBuffer<double> buffer(2, frames);
    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < frames; ++frame)
            buffer.setSample(channel, frame, generator(channel, frame));
    return buffer;
}

Generator sine(double amplitude, double cyclesPerFrame)
{
    return [=](int channel, int frame) { return amplitude * std::sin(kTwoPi * cyclesPerFrame * frame + channel); };
}

Generator whiteNoise()
{
    // A std::function copies what it holds. The shared pointer lets the copies go on drawing from
    // one engine instead of each repeating the sequence, and the fixed seed keeps the noise the
    // same from run to run.
    auto engine = std::make_shared<std::mt19937>(11);
    return [engine](int, int) { return std::uniform_real_distribution<double>(-1.0, 1.0)(*engine); };
}

Generator fullScaleSquare()
{
    // The sign flips after 40 frames and is opposite in the two channels: frame 0 gives 1.0 and
    // -1.0, frame 40 gives -1.0 and 1.0.
    return [](int channel, int frame) { return ((frame / 40) + channel) % 2 == 0 ? 1.0 : -1.0; };
}

struct ParsedStream
{
    std::string magic;
    std::uint32_t version = 0;
    juce::int64 frames = 0;
    // What a decoded sample, taken as a fraction of full scale, is multiplied by to get its
    // original level; 0 for a silent buffer.
    double factor = 0.0;
    std::vector<std::uint8_t> cookie;
    std::vector<std::vector<std::uint8_t>> packets;
};

// Reads the fields in the order they lie in the stream: 4 bytes of magic, 4 of version, 8 of frame
// count, 8 of factor and 24 of cookie, 48 in total, counted from the offset. The numbers are
// little-endian, as JUCE's plain read calls take them.
ParsedStream parseStream(const juce::MemoryBlock& block, std::size_t offset)
{
    // The last argument tells the stream not to copy the data, so the block has to outlive this
    // reader.
    juce::MemoryInputStream input(static_cast<const char*>(block.getData()) + offset, block.getSize() - offset, false);
    ParsedStream parsed;
    char magic[4] = {};
    input.read(magic, 4);
    parsed.magic.assign(magic, 4);
    parsed.version = static_cast<std::uint32_t>(input.readInt());
    parsed.frames = input.readInt64();
    parsed.factor = input.readDouble();
    parsed.cookie.resize(24);
    input.read(parsed.cookie.data(), 24);
    // Packets follow up to the end of the data, each behind a 4-byte length. A length that
    // promises more than is left shows as a short read.
    while (!input.isExhausted())
    {
        std::vector<std::uint8_t> packet(static_cast<std::size_t>(input.readInt()));
        EXPECT_EQ(input.read(packet.data(), static_cast<int>(packet.size())), static_cast<int>(packet.size()));
        parsed.packets.push_back(std::move(packet));
    }
    return parsed;
}

// One decoder, set up from the cookie, takes the packets in stream order. A cookie it does not
// accept or a single packet it cannot decode gives no result at all, so a partial one is not
// mistaken for the whole.
std::optional<std::vector<std::int32_t>> decodeAll(const ParsedStream& stream)
{
    AlacReferenceDecoder decoder(stream.cookie);
    if (!decoder.isOpen())
        return std::nullopt;
    std::vector<std::int32_t> samples;
    for (const auto& packet : stream.packets)
    {
        const auto decoded = decoder.decode(packet.data(), packet.size());
        if (!decoded)
            return std::nullopt;
        samples.insert(samples.end(), decoded->begin(), decoded->end());
    }
    return samples;
}

std::vector<std::int32_t> convert(const juce::AudioBuffer<double>& buffer, int frames, double gain)
{
    std::vector<std::int32_t> samples(2 * static_cast<std::size_t>(frames));
    VxLosslessAudioFormat::BufferConverter converter;
    converter.scaleAndInterleave(buffer, 0, frames, gain, samples.data());
    return samples;
}

// The stream is a local object, so the writer must not take ownership of it. The writer is
// destroyed before the bytes are taken, so whatever it does at its end is part of the result.
juce::MemoryBlock writeStream(const juce::AudioBuffer<double>& buffer, int frames, double sampleRate = 48000.0)
{
    juce::MemoryOutputStream stream;
    auto writer = VxLosslessAudioFormat::createWriterFor(&stream, sampleRate);
    EXPECT_NE(writer, nullptr);
    if (writer != nullptr)
    {
        EXPECT_EQ(writer->write(buffer, frames), frames);
    }
    writer.reset();
    return stream.getMemoryBlock();
}
} // namespace

TEST(VxLosslessAudioFormat, DecodedPacketsEqualTheConvertedIntegers)
{
    RandomStateGuard randomState;
    struct Case
    {
        const char* name;
        Generator generator;
        bool clear;
    };
    const Case cases[] = {{"silence", [](int, int) { return 0.0; }, true},
                          {"sine", sine(0.5, 440.0 / 48000.0), false},
                          {"white noise", whiteNoise(), false},
                          {"full-scale square", fullScaleSquare(), false}};
    // 9192 frames make two full blocks of 4096 and a rest of 1000, hence the three packets
    // expected below.
    const int frames = 2 * 4096 + 1000;
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        juce::AudioBuffer<double> buffer = makeBuffer(frames, testCase.generator);
        if (testCase.clear)
            buffer.clear();
        const double magnitude = buffer.getMagnitude(0, frames);
        // Brings the peak to 0.9 of full scale: a peak of 0.5 gives a gain of 1.8. Silence has no
        // peak to divide by and gets a gain of 1.
        const double gain = magnitude > 0.0 ? 0.9 / magnitude : 1.0;

        // Both conversions add random dither, so they match only from the same seed. The second
        // seeding must come after the first conversion, which has moved the generator on.
        VxRuntimeRandom::seed(2024);
        const std::vector<std::int32_t> expected = convert(buffer, frames, gain);
        VxRuntimeRandom::seed(2024);
        const ParsedStream stream = parseStream(writeStream(buffer, frames), 0);

        EXPECT_EQ(stream.frames, frames);
        // Compared exactly, so the expected value repeats the division in two steps; magnitude /
        // 0.9 could round differently in the last bit.
        EXPECT_EQ(stream.factor, magnitude > 0.0 ? 1.0 / (0.9 / magnitude) : 0.0);
        ASSERT_EQ(stream.packets.size(), 3U);
        const auto decoded = decodeAll(stream);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_THAT(*decoded, ElementsAreArray(expected));
    }
}

// The number of packets is frames / 4096 rounded down, plus one: 100 frames give 1, 4096 give 2,
// 8192 give 3 and 8193 also give 3. The last packet holds the rest, which may be nothing.
TEST(VxLosslessAudioFormat, StreamStartsWhereTheWriterWasCreatedAndHoldsOnePacketPerBlock)
{
    RandomStateGuard randomState;
    const std::vector<std::uint8_t> cookieAt48k = {0x00, 0x00, 0x10, 0x00, 0x00, 0x20, 0x28, 0x0a,
                                                   0x0e, 0x02, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
                                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xbb, 0x80};
    struct Case
    {
        int frames;
        std::size_t packets;
        std::size_t lastPacketFrames;
    };
    for (const Case& testCase : {Case{100, 1, 100}, Case{4096, 2, 0}, Case{8192, 3, 0}, Case{8193, 3, 1}})
    {
        SCOPED_TRACE(testCase.frames);
        const juce::AudioBuffer<double> buffer = makeBuffer(testCase.frames, sine(0.25, 0.01));
        juce::MemoryOutputStream stream;
        // The text has 39 characters; its terminating zero makes 40.
        stream.write("!GRV-preceding-header-bytes-of-length40", 40);
        auto writer = VxLosslessAudioFormat::createWriterFor(&stream, 48000.0);
        ASSERT_NE(writer, nullptr);
        // Creating the writer puts out just magic and version, 8 bytes after the 40. Frame count,
        // factor and cookie follow with the write, when the buffer and its peak are known.
        EXPECT_EQ(stream.getDataSize(), 48U);
        EXPECT_EQ(writer->write(buffer, testCase.frames), testCase.frames);

        const ParsedStream parsed = parseStream(stream.getMemoryBlock(), 40);
        EXPECT_EQ(parsed.magic, "!LAF");
        EXPECT_EQ(parsed.version, 1U);
        EXPECT_EQ(parsed.frames, testCase.frames);
        // Channel 0 reaches its peak of 0.25 at frame 25, a quarter of the 100-frame cycle, so
        // even the shortest case contains it.
        EXPECT_DOUBLE_EQ(parsed.factor, 0.25 / 0.9);
        EXPECT_EQ(parsed.cookie, cookieAt48k);
        ASSERT_EQ(parsed.packets.size(), testCase.packets);
        const auto decoded = decodeAll(parsed);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->size(), 2U * static_cast<std::size_t>(testCase.frames));
        if (testCase.lastPacketFrames == 0)
        {
            EXPECT_THAT(parsed.packets.back(), ElementsAre(0xe0)) << "a final packet without frames";
        }
    }
}

TEST(VxLosslessAudioFormat, WritersExistOnlyForAStreamAndTheSupportedSampleRates)
{
    EXPECT_EQ(VxLosslessAudioFormat::getPossibleBitDepths(), juce::Array<int>({32}));
    EXPECT_EQ(VxLosslessAudioFormat::getPossibleSampleRates(), juce::Array<int>({44100, 48000, 96000, 192000}));

    const std::pair<double, std::uint32_t> accepted[] = {
        {44100.0, 44100}, {44100.7, 44100}, {48000.0, 48000}, {96000.0, 96000}, {192000.0, 192000}};
    for (const auto& [rate, cookieRate] : accepted)
    {
        SCOPED_TRACE(rate);
        juce::MemoryOutputStream stream;
        auto writer = VxLosslessAudioFormat::createWriterFor(&stream, rate);
        ASSERT_NE(writer, nullptr);
        const juce::AudioBuffer<double> buffer = makeBuffer(10, sine(0.5, 0.1));
        EXPECT_EQ(writer->write(buffer, 10), 10);
        const ParsedStream parsed = parseStream(stream.getMemoryBlock(), 0);
        // The last four cookie bytes hold the rate, most significant byte first.
        const std::uint32_t storedRate = (std::uint32_t{parsed.cookie[20]} << 24) |
                                         (std::uint32_t{parsed.cookie[21]} << 16) |
                                         (std::uint32_t{parsed.cookie[22]} << 8) | parsed.cookie[23];
        EXPECT_EQ(storedRate, cookieRate);
    }

    // Rates are cut, not rounded: 44100.7 passes above as 44100, while 44099.99 becomes 44099 and
    // is refused. NaN and 1.0e12 fit no int, and converting them to one is undefined in C++, so
    // they test a check made ahead of the conversion.
    const double refused[] = {88200.0, 22050.0, 44099.99, 0.0, -44100.0, 1.0e12,
                              std::numeric_limits<double>::quiet_NaN()};
    for (const double rate : refused)
    {
        SCOPED_TRACE(rate);
        juce::MemoryOutputStream stream;
        EXPECT_EQ(VxLosslessAudioFormat::createWriterFor(&stream, rate), nullptr);
        EXPECT_EQ(stream.getDataSize(), 0U);
    }
    EXPECT_EQ(VxLosslessAudioFormat::createWriterFor(nullptr, 48000.0), nullptr);
}

TEST(VxLosslessAudioFormat, FactorComesFromThePeakOfTheWholeBuffer)
{
    RandomStateGuard randomState;
    // The peak -2.0 lies beyond the frames written; it still sets the scale.
    juce::AudioBuffer<double> buffer = makeBuffer(300, sine(0.5, 0.01));
    buffer.setSample(1, 250, -2.0);
    buffer.setSample(0, 50, 1.0);
    const ParsedStream parsed = parseStream(writeStream(buffer, 200), 0);
    EXPECT_DOUBLE_EQ(parsed.factor, 2.0 / 0.9);

    const auto decoded = decodeAll(parsed);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), 400U);
    // 1.0 at gain 0.45 becomes 0.45 of full scale, give or take the dither and the shaped error.
    EXPECT_NEAR((*decoded)[2 * 50], 0.45 * 2147483648.0, 8.0);
    // And the stored factor brings it back.
    EXPECT_NEAR((*decoded)[2 * 50] / 2147483648.0 * parsed.factor, 1.0, 1e-8);

    // With both channels at the peak, a gain of 0.45 puts them at plus and minus 0.9 of full
    // scale, clear of the int32 limits. This is the converter's first frame, so no earlier error
    // is fed back and the tolerance can be tight.
    juce::AudioBuffer<double> peakOnly(2, 1);
    peakOnly.setSample(0, 0, 2.0);
    peakOnly.setSample(1, 0, -2.0);
    VxLosslessAudioFormat::BufferConverter converter;
    std::int32_t peak[2] = {};
    converter.scaleAndInterleave(peakOnly, 0, 1, 0.9 / 2.0, peak);
    EXPECT_NEAR(peak[0], 0.9 * 2147483648.0, 2.0);
    EXPECT_NEAR(peak[1], -0.9 * 2147483648.0, 2.0);
}

TEST(VxLosslessAudioFormat, EveryWriteStartsAFreshConverterSoOnlyTheRandomValuesMakePacketsDiffer)
{
    RandomStateGuard randomState;
    const juce::AudioBuffer<double> buffer = makeBuffer(5000, sine(0.7, 0.003));

    VxRuntimeRandom::seed(5);
    const juce::MemoryBlock first = writeStream(buffer, 5000);
    VxRuntimeRandom::seed(5);
    const juce::MemoryBlock second = writeStream(buffer, 5000);
    const juce::MemoryBlock third = writeStream(buffer, 5000); // the generator has moved on

    EXPECT_EQ(first, second);
    EXPECT_NE(first, third);
    EXPECT_EQ(std::memcmp(first.getData(), third.getData(), 48), 0) << "the stream headers are the same";
}

// The return value counts the frames of packets that reached the stream whole. A packet cut short
// adds nothing, and writing ends there.
TEST(VxLosslessAudioFormat, FailedWritesEndTheStreamAndReportTheFramesBeforeThem)
{
    RandomStateGuard randomState;
    // Noise does not compress, so every full packet takes 32,772 bytes and the final one 100 × 8 + 8.
    const juce::AudioBuffer<double> buffer = makeBuffer(8292, whiteNoise());
    const std::size_t header = 8;
    const std::size_t blockStart = header + 8 + 8 + 24;
    const std::size_t fullBlock = 4 + 32772;
    const std::size_t finalBlock = 4 + 808;
    struct Case
    {
        const char* name;
        std::size_t limit;
        int expectedFrames;
    };
    // The limits come to 66412, 66411, 33828 and 62 bytes. One byte too few costs the final 100
    // frames, and the third limit ends 1000 bytes into the second packet.
    const Case cases[] = {{"everything fits", blockStart + 2 * fullBlock + finalBlock, 8292},
                          {"final packet cut short", blockStart + 2 * fullBlock + finalBlock - 1, 8192},
                          {"second packet cut short", blockStart + fullBlock + 4 + 1000, 4096},
                          {"first packet cut short", blockStart + 4 + 10, 0}};
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        LimitedOutputStream stream(testCase.limit);
        auto writer = VxLosslessAudioFormat::createWriterFor(&stream, 96000.0);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->write(buffer, 8292), testCase.expectedFrames);
    }

    for (const std::size_t limit : {std::size_t{0}, std::size_t{4}, std::size_t{7}})
    {
        LimitedOutputStream stream(limit);
        EXPECT_EQ(VxLosslessAudioFormat::createWriterFor(&stream, 48000.0), nullptr) << limit;
        // The stream has refused a write by now and goes on refusing. A Writer built directly
        // exists all the same and tells of the failure through its status.
        EXPECT_EQ(VxLosslessAudioFormat::Writer(stream, 48000.0).getStatus(), -1) << limit;
    }
}

TEST(VxLosslessAudioFormat, UnfitBuffersAreReportedAndNothingIsWritten)
{
    AssertionRecorder recorder;
    juce::MemoryOutputStream stream;
    auto writer = VxLosslessAudioFormat::createWriterFor(&stream, 48000.0);
    ASSERT_NE(writer, nullptr);

    const juce::AudioBuffer<double> mono(1, 100);
    EXPECT_EQ(writer->write(mono, 100), 0);
    const juce::AudioBuffer<double> stereo = makeBuffer(100, sine(0.5, 0.01));
    EXPECT_EQ(writer->write(stereo, 101), 0);

    // The texts are the source expressions of the checks, in the order of the two calls; renaming
    // a variable in a check changes them.
    EXPECT_THAT(recorder.expressions(),
                ElementsAre("input.getNumChannels() == 2", "sample_count <= audio_buffer.getNumSamples()"));
    // Still the 8 bytes from creation: neither refused write got as far as the rest of the header.
    EXPECT_EQ(stream.getDataSize(), 8U);
}

TEST(VxLosslessAudioFormat, ConverterShapesItsErrorWithTriangularDither)
{
    RandomStateGuard randomState;
    const int frames = 200000;
    const juce::AudioBuffer<double> buffer = makeBuffer(frames, sine(0.3, 1.0 / 9000.0));
    VxRuntimeRandom::seed(77);
    const std::vector<std::int32_t> converted = convert(buffer, frames, 1.0);

    // One random value per frame, shared by both channels.
    VxRuntimeRandom::seed(77);
    // Draws once per frame and notes the state reached. A conversion from the same seed must end
    // in that state; one draw per channel would leave it 200000 steps further on.
    for (int frame = 0; frame < frames; ++frame)
        VxRuntimeRandom::next();
    const std::uint32_t afterOnePerFrame = VxRuntimeRandom::getState();
    VxRuntimeRandom::seed(77);
    convert(buffer, frames, 1.0);
    EXPECT_EQ(VxRuntimeRandom::getState(), afterOnePerFrame);

    // Total error in steps of 2^-31: unbiased, with the spectrum of the error feedback 1 - z^-1 + z^-2 / 2
    // applied to a uniform rounding error plus the dither: variance 9.75 / 12 steps^2, lag-1 correlation
    // -7.25 / 9.75.
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE(channel);
        std::vector<double> error(static_cast<std::size_t>(frames));
        for (int frame = 0; frame < frames; ++frame)
            error[static_cast<std::size_t>(frame)] =
                buffer.getSample(channel, frame) * 2147483648.0 - converted[2 * static_cast<std::size_t>(frame) + channel];
        double mean = 0.0;
        for (const double value : error)
            mean += value;
        mean /= frames;
        double variance = 0.0;
        double lagOne = 0.0;
        for (int frame = 0; frame < frames; ++frame)
        {
            variance += (error[frame] - mean) * (error[frame] - mean);
            if (frame > 0)
                lagOne += (error[frame] - mean) * (error[frame - 1] - mean);
        }
        variance /= frames;
        lagOne /= frames - 1;
        EXPECT_NEAR(mean, 0.0, 0.02);
        // A uniform error of one step has a variance of 1 / 12. The squared feedback coefficients,
        // 1 + 1 + 0.25, give 2.25 for the rounding error. Dither made as the difference of two
        // successive uniform values passes the feedback as 1, -2, 1.5, -0.5, which gives 7.5;
        // together 9.75. The lag-1 products are -1.5 and -5.75, together -7.25.
        EXPECT_NEAR(variance, 9.75 / 12.0, 0.04);
        EXPECT_NEAR(lagOne / variance, -7.25 / 9.75, 0.02);
    }
}
