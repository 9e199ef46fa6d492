/*
 * Grooves are written to disk here and read back by other means: Python's struct module, direct
 * byte access and a reference ALAC decoder. grooveForFile builds the input, expectedEdges computes
 * the two edges the file must hold, and bitsOf lets doubles be compared without rounding.
 * writeGroove turns an error raised by the writer into a number, so success and failure are
 * checked the same way. The byte offsets in the tests follow from a 40-byte header and, in raw
 * two-channel files, 16 bytes per frame with the left edge before the right.
 */
#include "Components/FileHandlers/VxGrooveFileWriter.h"

#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"
#include "Support/AlacReferenceDecoder.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxRuntimeRandom.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using VX::Data::VxGrooveBuffer;
using VX::FileHandling::VxGrooveFileWriter;
using GrooveFileErrorCode = VX::ErrorHandling::ErrorCode;

namespace
{
// A laid-out groove of n samples whose four channels all differ from sample to sample.
VxGrooveBuffer grooveForFile(int n, double sampleRate = 96000.0)
{
    VxGrooveBuffer groove(n);
    groove.setStartRadius(146.05f);
    groove.setSampleRate(sampleRate);
    groove.setSamplesPerRevolution(1000);
    float* left = groove.getWritePointer(VxGrooveBuffer::LeftExcursion);
    float* right = groove.getWritePointer(VxGrooveBuffer::RightExcursion);
    float* pitch = groove.getWritePointer(VxGrooveBuffer::Pitch);
    float* depth = groove.getWritePointer(VxGrooveBuffer::Depth);
    for (int i = 0; i < n; ++i)
    {
        // At i = 0 the excursions are 0 and -0.013 and the depth is 0.03, so the two edges are not
        // symmetrical about the radius and swapped channels show up in the first frame already.
        left[i] = 0.01f * std::sin(0.1f * static_cast<float>(i));
        right[i] = -0.013f * std::cos(0.07f * static_cast<float>(i));
        pitch[i] = 0.1f + 0.0001f * static_cast<float>(i % 17);
        depth[i] = 0.03f + 0.00001f * static_cast<float>(i % 5);
    }
    // This comes last, after the start radius, the rate, the samples per revolution and the
    // channels are set, because expectedEdges reads the resulting radius data.
    groove.processRadius(0, n);
    return groove;
}

// The left- and right-edge radius of sample i as the file must carry them: double radius, float channels
// widened before the arithmetic.
std::pair<double, double> expectedEdges(const VxGrooveBuffer& groove, int i)
{
    // For sample 0 with radius r, the left edge is r - 0.03 - 0 and the right edge is r + 0.03 +
    // 0.013. The tests compare bit patterns, so even the order of these operations matters: float
    // arithmetic or another grouping could change the last bit.
    const double radius = groove.getRadiusData()[i];
    const double depth = groove.getReadPointer(VxGrooveBuffer::Depth)[i];
    return {radius - depth - static_cast<double>(groove.getReadPointer(VxGrooveBuffer::LeftExcursion)[i]),
            radius + depth - static_cast<double>(groove.getReadPointer(VxGrooveBuffer::RightExcursion)[i])};
}

// Comparing the 64-bit pattern demands exact equality; std::to_string on the double itself would
// keep just six decimals and hide small differences.
std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The header fields and the bit patterns of the first frames' doubles, as Python's struct module reads the file:
// "magic version flags rate-bits count scale-bits | frame doubles as 64-bit patterns...".
std::string readByPython(const juce::File& file, int frames)
{
    // The '<' in the format means little-endian without padding, so the fields take 4 + 4 + 8 + 8
    // + 8 + 8 = 40 bytes. Rate and scale are packed again and read as integers to print their
    // bits. With 0 frames the output ends at the '|'.
    juce::ChildProcess python;
    const juce::StringArray command{
        "/usr/bin/python3", "-c",
        "import struct, sys\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "magic, version, flags, rate, count, scale = struct.unpack('<4sIQdqd', data[:40])\n"
        "rate_bits, scale_bits = struct.unpack('<QQ', struct.pack('<dd', rate, scale))\n"
        "n = int(sys.argv[2])\n"
        "frames = struct.unpack('<%dQ' % (2 * n), data[40:40 + 16 * n])\n"
        "print(magic.decode(), version, hex(flags), rate_bits, count, scale_bits, '|', *frames)",
        file.getFullPathName(), juce::String(frames)};
    // A failed start is returned as text, so the caller's comparison fails and shows the cause.
    if (!python.start(command))
        return "python did not start";
    return python.readAllProcessOutput().trim().toStdString();
}

class VxGrooveFileWriterTest : public Quorvin::Test::ProjectDataFixture
{
protected:
    juce::File grooveFile() const { return m_work.getChildFile("Master - Side A.grv"); }

    // The code of the error the function raises; 0 when it raises none.
    static int raisedCode(const std::function<void()>& function)
    {
        // Errors of other types pass through and fail the test in the framework.
        try
        {
            function();
        }
        catch (const VX::ErrorHandling::VxError& error)
        {
            return static_cast<int>(error.getErrorCode());
        }
        return 0;
    }

    int writeGroove(const juce::File& file, const VxGrooveBuffer& groove, std::uint64_t flags)
    {
        // The writer is built inside the lambda, so errors from its constructor are caught too,
        // and it is destroyed before the caller looks at the file.
        return raisedCode([&] {
            VxGrooveFileWriter writer(file);
            writer.write(groove, flags);
        });
    }

    static std::vector<char> bytesOf(const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        return {static_cast<const char*>(block.getData()), static_cast<const char*>(block.getData()) + block.getSize()};
    }

    static double doubleAt(const std::vector<char>& bytes, std::size_t offset)
    {
        // The file is little-endian, so the bytes are swapped on a big-endian host before they
        // become a double. memcpy allows offsets without alignment; eight bytes must remain from
        // the offset on.
        std::uint64_t bits = 0;
        std::memcpy(&bits, bytes.data() + offset, sizeof bits);
        bits = juce::ByteOrder::swapIfBigEndian(bits);
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};
} // namespace

TEST_F(VxGrooveFileWriterTest, ARawTwoChannelFileHoldsTheHeaderAndTheScaledEdgesOfEveryFrame)
{
    constexpr int frames = 6;
    const auto groove = grooveForFile(frames);
    ASSERT_EQ(writeGroove(grooveFile(), groove, 0x10101), 0);
    EXPECT_EQ(grooveFile().getSize(), 40 + 16 * frames);

    // The right edge of frame 0 is the divisor for both channels, so that edge itself is stored as
    // exactly 1.0, at offset 40 + 8 = 48.
    const double scale = expectedEdges(groove, 0).second;
    std::string expected = "!GRV 3 0x10101 " + std::to_string(bitsOf(96000.0)) + " " + std::to_string(frames) + " "
                           + std::to_string(bitsOf(scale)) + " |";
    for (int i = 0; i < frames; ++i)
    {
        const auto [left, right] = expectedEdges(groove, i);
        expected += " " + std::to_string(bitsOf(left / scale)) + " " + std::to_string(bitsOf(right / scale));
    }
    EXPECT_EQ(readByPython(grooveFile(), frames), expected);
    // The first frame's right edge is the scale itself.
    EXPECT_EQ(doubleAt(bytesOf(grooveFile()), 48), 1.0);
}

TEST_F(VxGrooveFileWriterTest, FullBlocksAndSingleFramesCarryTheSameFrames)
{
    // The counts lie on and just past multiples of 4096: the first leaves no remainder, 4097
    // leaves one frame and 8195 leaves three.
    for (const int frames : {4096, 4097, 2 * 4096 + 3})
    {
        SCOPED_TRACE(frames);
        const auto groove = grooveForFile(frames);
        ASSERT_EQ(writeGroove(grooveFile(), groove, 0x10101), 0);
        const auto bytes = bytesOf(grooveFile());
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(40 + 16 * frames));
        const double scale = expectedEdges(groove, 0).second;
        // Frame 4095 ends the first 4096 frames, and frames - 1 is the last one written; for 4097
        // that is the single frame after a full block.
        for (const int frame : {0, 4095, frames - 1})
        {
            const auto [left, right] = expectedEdges(groove, frame);
            EXPECT_EQ(doubleAt(bytes, 40 + 16 * static_cast<std::size_t>(frame)), left / scale) << frame;
            EXPECT_EQ(doubleAt(bytes, 48 + 16 * static_cast<std::size_t>(frame)), right / scale) << frame;
        }
    }
}

TEST_F(VxGrooveFileWriterTest, FlagsChooseLayoutAndPayloadOrRaiseTheirError)
{
    constexpr int frames = 10;
    struct Case
    {
        std::uint64_t flags;
        int error;
        juce::int64 fileSize;
    };
    // 0x10000 selects the raw payload and 0x20000 the compressed one, 0x100 the two-channel layout
    // and 0x400 the three-channel one. A value without a payload bit or without a layout bit is
    // not supported. The size in the error rows is not read, because the loop leaves before that
    // check.
    const std::vector<Case> cases{
        {0x10102, 0, 40 + 16 * frames},
        {0x30101, 0, 40 + 16 * frames},  // both payload bits: raw
        {0x10501, 0, 40 + 16 * frames},  // both layout bits: two channels
        {0x00100, GrooveFileErrorCode::File::FormatNotSupported, 0},
        {0x10001, GrooveFileErrorCode::File::FormatNotSupported, 0},
        {0x00001, GrooveFileErrorCode::File::FormatNotSupported, 0},
        // Three channels need the equidistant groove, which is not implemented.
        {0x10402, GrooveFileErrorCode::Internal::NotImplemented, 0},
        {0x20402, GrooveFileErrorCode::Internal::NotImplemented, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::to_string(entry.flags));
        // The old content goes in before each case, so a failed write can be told from one that
        // emptied or removed the file.
        ASSERT_TRUE(grooveFile().replaceWithText("old groove"));
        EXPECT_EQ(writeGroove(grooveFile(), grooveForFile(frames), entry.flags), entry.error);
        if (entry.error != 0)
        {
            EXPECT_EQ(grooveFile().loadFileAsString(), "old groove") << "a failed write replaces nothing";
            continue;
        }
        EXPECT_EQ(grooveFile().getSize(), entry.fileSize);
        EXPECT_EQ(bytesOf(grooveFile())[0], '!');
    }
    // The pattern matches names that begin with a dot, so the finished groove file does not count.
    EXPECT_TRUE(m_work.findChildFiles(juce::File::findFiles, false, ".*").isEmpty()) << "no temporary is left";
}

TEST_F(VxGrooveFileWriterTest, AnEmptyGrooveWritesItsHeaderWithoutFrames)
{
    const VxGrooveBuffer empty(0);
    EXPECT_EQ(writeGroove(grooveFile(), empty, 0x10102), 0);
    EXPECT_EQ(grooveFile().getSize(), 40);
    // Without a first frame there is no edge to scale by, and the header carries a scale of 0.0.
    EXPECT_EQ(readByPython(grooveFile(), 0),
              "!GRV 3 0x10102 " + std::to_string(bitsOf(empty.getSampleRate())) + " 0 " + std::to_string(bitsOf(0.0))
                  + " |");
}

TEST_F(VxGrooveFileWriterTest, AnExistingFileIsReplacedAndMissingFoldersAreCreated)
{
    // The old text has 11000 bytes and the new file 88, so a leftover tail would show in the size.
    ASSERT_TRUE(grooveFile().replaceWithText(juce::String::repeatedString("old groove ", 1000)));
    ASSERT_EQ(writeGroove(grooveFile(), grooveForFile(3), 0x10101), 0);
    EXPECT_EQ(grooveFile().getSize(), 40 + 16 * 3);

    const auto nested = m_work.getChildFile("export/side/Master - Side B.grv");
    ASSERT_EQ(writeGroove(nested, grooveForFile(3), 0x10101), 0);
    EXPECT_EQ(nested.getSize(), 40 + 16 * 3);

    // A folder of that name cannot be opened as the groove file.
    const auto folder = m_work.getChildFile("folder.grv");
    ASSERT_TRUE(folder.createDirectory());
    // Constructing the writer is enough to raise the error; no write call is needed.
    EXPECT_EQ(raisedCode([&] { VxGrooveFileWriter writer(folder); }), GrooveFileErrorCode::File::Open);
}

TEST_F(VxGrooveFileWriterTest, TheCompressedPayloadCarriesTheUnscaledEdgesAsALosslessStream)
{
    // More than 4096 frames, so that the samples checked below lie on both sides of that boundary.
    constexpr int frames = 5000;
    // The dither draws from the process's random generator; its state is put back afterwards.
    const auto randomState = VX::Util::VxRuntimeRandom::getState();
    // The guard also runs when an ASSERT leaves the test early, so later tests see the generator
    // unchanged.
    const juce::ScopeGuard restoreRandom{[&] { VX::Util::VxRuntimeRandom::setState(randomState); }};
    const auto groove = grooveForFile(frames, 48000.0);
    ASSERT_EQ(writeGroove(grooveFile(), groove, 0x20101), 0);
    const auto bytes = bytesOf(grooveFile());
    // The 40-byte header is followed by a stream header of 4 + 4 + 8 + 8 + 24 = 48 bytes, so a
    // file with packets must be longer than 88 bytes.
    ASSERT_GT(bytes.size(), 40u + 48u);

    // The stream reads from the vector without copying it, so bytes must outlive it.
    juce::MemoryInputStream input(bytes.data(), bytes.size(), false);
    // Skips the magic and the version. After the flags, rate and count the position is 32; the
    // jump to 40 passes over the scale field.
    input.setPosition(8);
    EXPECT_EQ(static_cast<std::uint64_t>(input.readInt64()), 0x20101u);
    EXPECT_EQ(input.readDouble(), 48000.0);
    EXPECT_EQ(input.readInt64(), frames);
    input.setPosition(40);
    char magic[4] = {};
    input.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "!LAF");
    EXPECT_EQ(input.readInt(), 1);
    EXPECT_EQ(input.readInt64(), frames);
    // A decoded sample divided by 2^31 and multiplied by this factor gives the edge back in its
    // original unit.
    const double factor = input.readDouble();
    std::vector<std::uint8_t> cookie(24);
    input.read(cookie.data(), 24);

    // The 24 cookie bytes configure the decoder, so they must be read before the first packet.
    Quorvin::Test::AlacReferenceDecoder decoder(cookie);
    ASSERT_TRUE(decoder.isOpen());
    std::vector<std::int32_t> samples;
    // Packets follow up to the end of the file, each preceded by its size in bytes as a 32-bit
    // integer.
    while (!input.isExhausted())
    {
        const auto size = static_cast<std::size_t>(input.readInt());
        std::vector<std::uint8_t> packet(size);
        ASSERT_EQ(input.read(packet.data(), static_cast<int>(size)), static_cast<int>(size));
        const auto decoded = decoder.decode(packet.data(), packet.size());
        ASSERT_TRUE(decoded.has_value());
        samples.insert(samples.end(), decoded->begin(), decoded->end());
    }
    ASSERT_EQ(samples.size(), 2u * frames);
    for (const int frame : {0, 1, 4095, 4096, frames - 1})
    {
        const auto [left, right] = expectedEdges(groove, frame);
        // Samples are interleaved, left at 2 * frame and right just after it. The tolerance leaves
        // room for dither and quantisation: with a factor of 146, one 32-bit step is about 7e-8.
        EXPECT_NEAR(samples[2 * static_cast<std::size_t>(frame)] / 2147483648.0 * factor, left, 1e-6) << frame;
        EXPECT_NEAR(samples[2 * static_cast<std::size_t>(frame) + 1] / 2147483648.0 * factor, right, 1e-6) << frame;
    }
}

TEST_F(VxGrooveFileWriterTest, ACompressedPayloadAtARateWithoutEncoderIsReportedAndRaisesTheFileWriteError)
{
    // Assertions are switched on for this test so that the failed check is logged. The log checks
    // below quote the expression and the function name, so renaming either in the writer breaks
    // them.
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsEnabled);
    EXPECT_EQ(writeGroove(grooveFile(), grooveForFile(10, 22050.0), 0x20101), GrooveFileErrorCode::File::Write);
    EXPECT_TRUE(m_log.contains("Expression failed     : writer->isOk()"));
    EXPECT_TRUE(m_log.contains("VxGrooveFileWriter::writeCompressed"));
    EXPECT_FALSE(grooveFile().exists()) << "nothing incomplete is left";
}

TEST_F(VxGrooveFileWriterTest, AStreamThatFailsToWriteRaisesTheFileWriteError)
{
    // A child process whose file size limit stops the payload; this process keeps its limits.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const auto file = grooveFile();
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        // By default SIGXFSZ ends the process; ignored, it makes the write past the limit fail
        // with an error the writer can report.
        signal(SIGXFSZ, SIG_IGN);
        // 200 frames need 40 + 16 * 200 = 3240 bytes, well past the limit of 1000. The limit
        // applies to files and leaves the pipe usable.
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto code = std::to_string(writeGroove(file, grooveForFile(200), 0x10101));
        const auto written = write(pipeEnds[1], code.data(), code.size());
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // process.
        _exit(written == static_cast<ssize_t>(code.size()) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    // As long as the parent held this write end open, read would not report the end of the data
    // after the child exits.
    close(pipeEnds[1]);
    std::string code;
    pollfd readable{pipeEnds[0], POLLIN, 0};
    char buffer[32];
    // Each wait lasts at most 30 seconds, so a hanging child ends the loop with an incomplete code
    // instead of blocking the test run.
    while (poll(&readable, 1, 30000) > 0)
    {
        const auto count = read(pipeEnds[0], buffer, sizeof(buffer));
        if (count <= 0)
            break;
        code.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    kill(child, SIGKILL); // a child that hangs must not outlive the test; one that ended is unaffected
    int status = 0;
    // Collects the ended child so that no zombie process remains.
    waitpid(child, &status, 0);
    EXPECT_EQ(code, std::to_string(GrooveFileErrorCode::File::Write));
    EXPECT_LE(file.getSize(), 1000);
}
