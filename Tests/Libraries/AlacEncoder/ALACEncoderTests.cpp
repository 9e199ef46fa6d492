/*
 * Runs synthetic 32-bit stereo signals through ALACEncoder and checks the packets by size, by
 * content and by decoding them again with a separate reference decoder. The signal makers return
 * functions that interleaved() calls frame by frame; the fixture's encode() passes the result on
 * together with a capacity that may be smaller than the real buffer. The byte count handed to the
 * encoder is input size on entry and packet size on return, and a refused call leaves it at 0. The
 * encoder needs its frame size before it is initialised, and its cookie before a decoder can be
 * opened.
 */
#include "ALACEncoder.h"

#include "Support/AlacReferenceDecoder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Quorvin::Test::AlacReferenceDecoder;
using testing::ElementsAreArray;

namespace
{
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kFullPacketEscapeBytes = 32772; // header, 4096 x 2 x 32 bits, end tag

// The fields are filled by position. The zeros among the sizes stand for bytes per packet and
// bytes per frame, which are not fixed in a compressed stream; 4096 is the number of frames in a
// packet.
ALACAudioFormatDescription outputDescription(double sampleRate)
{
    return {sampleRate, kALACFormatAppleLossless, kALACFormatFlag32BitSourceData, 0, 4096, 0, 2, 32, 0};
}

// Uncompressed input: one frame per packet, and 2 channels x 4 bytes = 8 bytes for both the packet
// and the frame.
ALACAudioFormatDescription inputDescription(double sampleRate = 48000.0)
{
    return {sampleRate, kALACFormatLinearPCM, kALACFormatFlagIsSignedInteger | kALACFormatFlagIsPacked, 8, 1, 8, 2, 32,
            0};
}

// The size is the buffer's capacity on entry and the number of bytes written on return, so the
// vector is cut to what was really filled. A buffer that is too small gives size 0.
std::vector<std::uint8_t> cookieOf(const ALACEncoder& encoder)
{
    std::vector<std::uint8_t> cookie(encoder.getMagicCookieSize(2));
    auto size = static_cast<std::uint32_t>(cookie.size());
    encoder.getMagicCookie(cookie.data(), size);
    cookie.resize(size);
    return cookie;
}

using Signal = std::function<void(int frame, std::int32_t& left, std::int32_t& right)>;

// Calls the signal once per frame in ascending order, with references to the frame's two
// neighbouring samples. Signals with a state, such as noise(), depend on being called exactly once
// per frame.
std::vector<std::int32_t> interleaved(int frames, const Signal& signal)
{
    std::vector<std::int32_t> samples(static_cast<std::size_t>(frames) * 2);
    for (int frame = 0; frame < frames; ++frame)
        signal(frame, samples[2 * static_cast<std::size_t>(frame)], samples[2 * static_cast<std::size_t>(frame) + 1]);
    return samples;
}

Signal silence()
{
    return [](int, std::int32_t& left, std::int32_t& right) { left = right = 0; };
}

// The amplitude must stay below 2^31, or the rounded value does not fit the sample type; 0.9 x
// 2^31 is about 1.93e9. 997 and 48000 have no common factor, so the tone does not repeat within a
// packet, and the phase offset of 0.7 keeps the channels different.
Signal sine(double amplitude)
{
    return [amplitude](int frame, std::int32_t& left, std::int32_t& right) {
        const double phase = 2.0 * M_PI * 997.0 * frame / 48000.0;
        left = static_cast<std::int32_t>(std::lround(amplitude * std::sin(phase)));
        right = static_cast<std::int32_t>(std::lround(amplitude * std::sin(phase + 0.7)));
    };
}

Signal noise()
{
    // Copies of the returned function share one generator, so each packet made from the same
    // signal continues the sequence instead of repeating it. The fixed seed keeps runs repeatable.
    auto generator = std::make_shared<std::mt19937>(7);
    return [generator](int, std::int32_t& left, std::int32_t& right) {
        left = static_cast<std::int32_t>((*generator)());
        right = static_cast<std::int32_t>((*generator)());
    };
}

// Both channels flip every 48 frames and are always opposite. Their difference, 2^32 - 1 in size,
// does not fit into 32 bits, which strains any coding that works with channel differences.
Signal fullScaleSquare()
{
    return [](int frame, std::int32_t& left, std::int32_t& right) {
        left = (frame / 48) % 2 == 0 ? kMax : kMin;
        right = left == kMax ? kMin : kMax;
    };
}

Signal alternatingExtremes()
{
    // The pattern repeats every 6 frames and reaches all four pairs of extremes: frame 0 is
    // min/max, frame 1 max/min, frame 2 min/min and frame 3 max/max.
    return [](int frame, std::int32_t& left, std::int32_t& right) {
        left = frame % 2 == 0 ? kMin : kMax;
        right = frame % 3 == 0 ? kMax : kMin;
    };
}

// Mostly zero upper halves with rare small and large values: runs of zeros, including one to the end.
Signal sparseImpulses()
{
    return [](int frame, std::int32_t& left, std::int32_t& right) {
        // 0x1234 has an upper half of zero, while the impulses change it to 1 or -1 in turn. The
        // last impulse is at 37 x 105 = 3885, so in a full packet the left upper halves are zero
        // from frame 3886 to the end.
        left = frame % 37 == 0 && frame < 3900 ? (frame % 2 == 0 ? 0x10000 : -0x10000) : 0x1234;
        right = frame % 501 == 5 ? kMax : 0;
    };
}

// A quiet tone with rare full-scale spikes: compressed, with residuals too large for the Rice code.
Signal sineWithSpikes()
{
    const Signal base = sine(1.0e8);
    return [base](int frame, std::int32_t& left, std::int32_t& right) {
        // The tone is written first, because the spikes replace single samples of it: left at
        // frames 17, 630 and so on, right at 3, 704 and so on.
        base(frame, left, right);
        if (frame % 613 == 17)
            left = kMin;
        if (frame % 701 == 3)
            right = kMax;
    };
}

Signal identicalChannelsRamp()
{
    // The channels have no difference at all. The largest value in a packet, 4095 x 99991 -
    // 200000000 = 209463145, stays well inside 32 bits.
    return [](int frame, std::int32_t& left, std::int32_t& right) { left = right = frame * 99991 - 200000000; };
}

// Provides an encoder ready for 4096-frame packets. The packet buffer is sized last, from the
// maximum the initialised encoder reports.
class ALACEncoderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_encoder.setFrameSize(4096);
        ASSERT_EQ(m_encoder.initializeEncoder(outputDescription(48000.0)), ALACEncoder::kNoError);
        m_packet.assign(m_encoder.getMaxOutputBytes(), 0);
    }

    // The capacity is separate from the size of m_packet, so a test can announce less room than
    // there is and inspect the bytes behind it. bytes is overwritten with the size of the packet.
    std::int32_t encode(const std::vector<std::int32_t>& samples, std::size_t capacity, std::int32_t& bytes)
    {
        bytes = static_cast<std::int32_t>(samples.size() * sizeof(std::int32_t));
        return m_encoder.encode(inputDescription(), samples.data(), m_packet.data(), capacity, bytes);
    }

    ALACEncoder m_encoder;
    std::vector<std::uint8_t> m_packet;
};
} // namespace

TEST_F(ALACEncoderTest, PacketsDecodeToTheSameSamplesWithAnIndependentDecoder)
{
    struct Case
    {
        const char* name;
        Signal signal;
        bool compresses; // the compressed form is chosen (smaller than the uncompressed one)
    };
    const Case cases[] = {{"silence", silence(), true},
                          {"sine", sine(0.9 * 2147483648.0), true},
                          {"noise", noise(), false},
                          {"full-scale square", fullScaleSquare(), true},
                          {"alternating extremes", alternatingExtremes(), true},
                          {"sparse impulses", sparseImpulses(), true},
                          {"sine with spikes", sineWithSpikes(), true},
                          {"identical channels", identicalChannelsRamp(), true}};
    // A full packet, one frame less, and lengths down to a single frame, where a predictor has
    // hardly any earlier samples to work from.
    const int frameCounts[] = {4096, 4095, 1000, 100, 9, 2, 1};

    // One decoder takes all packets in turn, so packets of different lengths and signals must also
    // decode after one another.
    AlacReferenceDecoder decoder(cookieOf(m_encoder));
    ASSERT_TRUE(decoder.isOpen());
    for (const Case& testCase : cases)
    {
        for (const int frames : frameCounts)
        {
            SCOPED_TRACE(std::string(testCase.name) + ", " + std::to_string(frames) + " frames");
            const std::vector<std::int32_t> samples = interleaved(frames, testCase.signal);
            std::int32_t bytes = 0;
            ASSERT_EQ(encode(samples, m_packet.size(), bytes), ALACEncoder::kNoError);

            const auto decoded = decoder.decode(m_packet.data(), static_cast<std::size_t>(bytes));
            ASSERT_TRUE(decoded.has_value());
            EXPECT_THAT(*decoded, ElementsAreArray(samples));

            // Uncompressed samples take 8 bytes per frame. A full packet adds 4 bytes; a shorter
            // one adds 8, because it also carries its frame count in 32 bits. 1000 frames of noise
            // thus take 8008 bytes.
            const std::size_t uncompressedBytes = frames == 4096 ? kFullPacketEscapeBytes : 8U * frames + 8U;
            // Compressible signals are held to a size only from 100 frames on, since fixed costs
            // weigh too much in shorter packets. Noise must match the uncompressed size at every
            // length.
            if (testCase.compresses && frames >= 100)
            {
                EXPECT_LT(static_cast<std::size_t>(bytes), uncompressedBytes);
            }
            else if (!testCase.compresses)
            {
                EXPECT_EQ(static_cast<std::size_t>(bytes), uncompressedBytes);
            }
        }
    }
}

TEST_F(ALACEncoderTest, SilenceAndTonesCompressWell)
{
    std::int32_t silentBytes = 0;
    ASSERT_EQ(encode(interleaved(4096, silence()), m_packet.size(), silentBytes), ALACEncoder::kNoError);
    // The lower halves take 4096 x 2 x 2 = 16384 bytes, which leaves at most 115 bytes for
    // everything else.
    EXPECT_LT(silentBytes, 16500); // the verbatim lower halves dominate: 16 kB plus a few bytes

    std::int32_t toneBytes = 0;
    ASSERT_EQ(encode(interleaved(4096, sine(0.9 * 2147483648.0)), m_packet.size(), toneBytes), ALACEncoder::kNoError);
    // 4096 bytes for 8192 upper halves are 4 bits each.
    EXPECT_LT(toneBytes, 16384 + 4096); // a predictable tone costs well under 4 bits per coded sample
}

TEST_F(ALACEncoderTest, PacketWithoutFramesHoldsOnlyTheEndTag)
{
    std::int32_t bytes = 0;
    ASSERT_EQ(encode({}, m_packet.size(), bytes), ALACEncoder::kNoError);
    ASSERT_EQ(bytes, 1);
    // The end tag is three one bits; five zero bits fill the byte: 11100000.
    EXPECT_EQ(m_packet[0], 0xe0);

    AlacReferenceDecoder decoder(cookieOf(m_encoder));
    const auto decoded = decoder.decode(m_packet.data(), 1);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->empty());
}

TEST_F(ALACEncoderTest, NeverWritesPastTheGivenCapacity)
{
    struct Case
    {
        const char* name;
        Signal signal;
        std::size_t capacity;
    };
    const Case cases[] = {{"noise into half the room", noise(), 16000},
                          {"noise one byte short", noise(), kFullPacketEscapeBytes - 1},
                          {"tone into a tiny buffer", sine(1.0e9), 100},
                          {"silence into nothing", silence(), 0}};
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // The marker is renewed for each case. Bytes below the capacity are not checked, since a
        // refused packet may have been partly written there; those from the capacity on must keep
        // the marker.
        std::fill(m_packet.begin(), m_packet.end(), std::uint8_t{0xa5});
        std::int32_t bytes = 0;
        EXPECT_EQ(encode(interleaved(4096, testCase.signal), testCase.capacity, bytes),
                  ALACEncoder::kBufferTooSmallError);
        EXPECT_EQ(bytes, 0);
        for (std::size_t index = testCase.capacity; index < m_packet.size(); ++index)
            ASSERT_EQ(m_packet[index], 0xa5) << index;
    }
}

TEST_F(ALACEncoderTest, MaximumOutputCoversTheUncompressedFormOfAFullPacket)
{
    // 4096 x 8 + 8, four bytes more than a full uncompressed packet. The noise below shows that a
    // capacity of exactly 32772 is enough.
    EXPECT_EQ(m_encoder.getMaxOutputBytes(), 32776U);
    std::int32_t bytes = 0;
    EXPECT_EQ(encode(interleaved(4096, noise()), kFullPacketEscapeBytes, bytes), ALACEncoder::kNoError);
    EXPECT_EQ(bytes, static_cast<std::int32_t>(kFullPacketEscapeBytes));
}

TEST_F(ALACEncoderTest, RefusesInputItWasNotMadeFor)
{
    const std::vector<std::int32_t> samples = interleaved(4097, silence());
    struct Case
    {
        const char* name;
        ALACAudioFormatDescription format;
        std::int32_t bytes;
    };
    ALACAudioFormatDescription mono = inputDescription();
    mono.channelsPerFrame = 1;
    mono.bytesPerFrame = 4;
    ALACAudioFormatDescription sixteenBit = inputDescription();
    sixteenBit.bitsPerChannel = 16;
    ALACAudioFormatDescription floatingPoint = inputDescription();
    floatingPoint.formatFlags = 1; // float
    ALACAudioFormatDescription compressed = inputDescription();
    compressed.formatId = kALACFormatAppleLossless;
    // Each case breaks one rule. 12 bytes are one and a half frames; 800 bytes are a whole number
    // of frames in every format used here, so only the format can be the reason for the refusal.
    const Case cases[] = {{"more frames than a packet", inputDescription(), 4097 * 8},
                          {"partial frame", inputDescription(), 12},
                          {"negative size", inputDescription(), -8},
                          {"mono", mono, 800},
                          {"16 bits", sixteenBit, 800},
                          {"floating point", floatingPoint, 800},
                          {"not linear PCM", compressed, 800}};
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        std::int32_t bytes = testCase.bytes;
        EXPECT_EQ(m_encoder.encode(testCase.format, samples.data(), m_packet.data(), m_packet.size(), bytes),
                  ALACEncoder::kParamError);
        EXPECT_EQ(bytes, 0);
    }
}

TEST(ALACEncoderSetUp, CookieDescribesTheStreamAndUnsupportedOutputsAreRefused)
{
    ALACEncoder encoder;
    std::int32_t bytes = 8;
    std::vector<std::int32_t> frame{1, 2};
    std::vector<std::uint8_t> packet(64);
    EXPECT_EQ(encoder.encode(inputDescription(), frame.data(), packet.data(), packet.size(), bytes),
              ALACEncoder::kParamError)
        << "not initialised";

    encoder.setFrameSize(4096);
    // The fractional rate shows that the cookie takes whole hertz by cutting, not rounding: its
    // last bytes, 0xac44, are 44100.
    ASSERT_EQ(encoder.initializeEncoder(outputDescription(44100.7)), ALACEncoder::kNoError);
    EXPECT_EQ(encoder.getMagicCookieSize(2), 24U);
    EXPECT_THAT(cookieOf(encoder), ElementsAreArray<std::uint8_t>({0x00, 0x00, 0x10, 0x00, 0, 32, 40, 10, 14, 2,
                                                                    0x00, 0xff, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                    0x00, 0x00, 0xac, 0x44}));
    // One byte short of the 24 needed: the size comes back as 0 and the buffer stays as it was,
    // with no partial cookie.
    std::vector<std::uint8_t> small(23, 0x5a);
    std::uint32_t size = 23;
    encoder.getMagicCookie(small.data(), size);
    EXPECT_EQ(size, 0U);
    EXPECT_EQ(small, std::vector<std::uint8_t>(23, 0x5a));

    ALACAudioFormatDescription mono = outputDescription(48000.0);
    mono.channelsPerFrame = 1;
    ALACAudioFormatDescription twentyFourBit = outputDescription(48000.0);
    twentyFourBit.bitsPerChannel = 24;
    ALACAudioFormatDescription pcm = outputDescription(48000.0);
    pcm.formatId = kALACFormatLinearPCM;
    for (const auto& format : {mono, twentyFourBit, pcm, outputDescription(0.0)})
        EXPECT_EQ(encoder.initializeEncoder(format), ALACEncoder::kParamError);

    // setFrameSize itself reports nothing; a frame size of zero is refused only on initialisation.
    encoder.setFrameSize(0);
    EXPECT_EQ(encoder.initializeEncoder(outputDescription(48000.0)), ALACEncoder::kParamError);
}
