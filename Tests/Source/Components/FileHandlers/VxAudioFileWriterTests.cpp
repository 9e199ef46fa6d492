/*
 * Exercises the audio file writer by writing real files into a test folder and reading them back
 * with other programs (sox, flac, ffmpeg), with a chunk parser and with the project's own reader.
 * Helpers at the top make the input (repeatable noise, cue metadata, ramps through the 24-bit and
 * 16-bit values) and check raised errors and the folder's contents. The tests rest on one life
 * cycle: samples go to the writer, and the target appears or is replaced only when the writer is
 * closed or destroyed without an error under way. Failure cases therefore check both the error and
 * that the old file is unchanged with no temporary file beside it. The file size limit and the
 * error announcer are process-wide state, so each test that changes them restores them before it
 * ends.
 */
#include "AudioTestFiles.h"
#include "RiffChunks.h"

#include "Components/FileHandlers/VxAudioFileReader.h"
#include "Components/FileHandlers/VxAudioFileWriter.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace AudioTestFiles;
using VX::Data::VxExportAudioFormat;
using VX::ErrorHandling::ErrorCode;
using VX::FileHandling::VxAudioFileReader;
using VX::FileHandling::VxAudioFileWriter;

namespace
{
// Makes every file of this process end at the given size, as a full disk would, and restores the limit
// and the signal a larger write raises when it goes.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit is lowered. Otherwise the first write past the limit
    // would end the process instead of failing with an error the writer can report.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previous_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without special rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The reverse of the constructor's order: the limit goes back first, so no write can meet
        // the lowered limit with the old signal handling in force.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previous_handler);
    }
    // A copy would restore the limit when it is destroyed, while the first object still counts on
    // it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previous_handler)(int) = SIG_DFL;
};

// The fixed seed gives the same noise for the same length on every call, so a test may build the
// buffer again instead of keeping it. nextFloat is at least 0 and below 1, which puts the samples
// between -0.8 and 0.8, clear of clipping.
juce::AudioBuffer<float> noiseBuffer(int samples)
{
    juce::Random random(34);
    juce::AudioBuffer<float> buffer(2, samples);
    // The channels are filled one after the other from one generator. Buffers of different length
    // thus share the start of channel 0 but not that of channel 1.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(channel, i, random.nextFloat() * 1.6f - 0.8f);
    return buffer;
}

// Two tracks and an issue region: cue points, their labels and a labelled text, as a merged side carries them.
juce::StringPairArray sideMarkers()
{
    juce::StringPairArray metadata(true);
    metadata.set("NumCuePoints", "3");
    metadata.set("NumCueLabels", "3");
    metadata.set("NumCueRegions", "1");
    const char* titles[] = {"Intro", "Song", "Warning: Depth > 2.0 mil"};
    const int offsets[] = {0, 400, 700};
    for (int index = 0; index < 3; ++index)
    {
        // Keys count from 0 while identifiers count from 1: the entries of Cue0 and CueLabel0 both
        // carry identifier 1, and that shared identifier ties a label to its point.
        const auto cue = "Cue" + juce::String(index);
        const auto label = "CueLabel" + juce::String(index);
        metadata.set(cue + "Identifier", juce::String(index + 1));
        metadata.set(cue + "Offset", juce::String(offsets[index]));
        metadata.set(label + "Identifier", juce::String(index + 1));
        metadata.set(label + "Text", titles[index]);
    }
    // The region belongs to the cue with identifier 3, the one at offset 700, and with its length
    // of 50 covers samples 700 to 749.
    metadata.set("CueRegion0Identifier", "3");
    metadata.set("CueRegion0SampleLength", "50");
    metadata.set("CueRegion0Purpose", "544106354");
    metadata.set("CueRegion0Text", titles[2]);
    return metadata;
}

// The file as the audio-format library's WAV writer leaves it, which is what earlier exports were.
void writeByTheFormatLibrary(const juce::File& target, int bits, const juce::StringPairArray& metadata,
                             const juce::AudioBuffer<float>& buffer)
{
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream>(target);
    // The writer owns the stream only once it has been created. Until then the unique_ptr keeps
    // it, so when the assertion below returns early the stream is still deleted; after success
    // release() prevents a second deletion. The sample rate is fixed at 48000, which a file
    // compared with this one has to share.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 48000, 2, bits, metadata, 0));
    ASSERT_NE(writer, nullptr);
    stream.release();
    EXPECT_TRUE(writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples()));
}

// Puts the samples in file order, frame by frame with the channels side by side, to compare with
// what the decoders return.
std::vector<float> interleaved(const juce::AudioBuffer<float>& buffer)
{
    std::vector<float> samples;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            samples.push_back(buffer.getSample(channel, i));
    return samples;
}

class VxAudioFileWriterTest : public FileHandlerFixture
{
protected:
    // A start and count of 0 stand for the whole buffer, as the tests that write this way and
    // count the frames afterwards show.
    static ErrorDataPtr writeError(VxAudioFileWriter& writer, const juce::AudioBuffer<float>& buffer)
    {
        return raisedBy([&] { writer.write(buffer, 0, 0); });
    }

    // The cause, when the system gave one, is the second line of the text.
    void expectWriteError(const ErrorDataPtr& error, const juce::File& target, const std::string& cause = {})
    {
        // A missing error ends this helper before the pointer is used. It does not end the calling
        // test, which goes on with its next line.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Write);
        EXPECT_EQ(fileNameOf(error), target.getFullPathName().toStdString());
        EXPECT_EQ(error->getPublicText(), "Error writing file: " + target.getFullPathName().toStdString()
                                              + (cause.empty() ? std::string() : "\n" + cause));
    }

    // Only the given files are left in the folder: no temporary file stays behind.
    void expectFolderHolds(const juce::StringArray& names)
    {
        // Two searches are needed to see everything: the first leaves hidden files out, the second
        // takes the names that begin with a dot. A hidden temporary file is thus found, and is not
        // listed twice. Neither search goes into subfolders.
        juce::StringArray found;
        for (const auto& entry :
             m_folder.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
            found.add(entry.getFileName());
        for (const auto& entry : m_folder.findChildFiles(juce::File::findFilesAndDirectories, false, ".*"))
            found.add(entry.getFileName());
        // Both lists are sorted, since the order of a folder search is not fixed, and joined so
        // that a failure prints the full names of both sides.
        found.sort(false);
        auto expected = names;
        expected.sort(false);
        EXPECT_EQ(found.joinIntoString(","), expected.joinIntoString(","));
    }
};

// One export format with what the tools should report for it. The bit depth is text because it is
// compared with soxi's printed answer, and the tolerance is the largest difference allowed between
// a decoded sample and its source.
struct WriterCase
{
    VxExportAudioFormat format;
    const char* name;
    int sampleRate;
    const char* bits;
    float tolerance;
};
} // namespace

TEST_F(VxAudioFileWriterTest, WritesTwoChannelFilesThatSoxAndFlacReadBack)
{
    // One step of a 24-bit sample, 1/8388608 or about 1.2e-7.
    const float step24 = 1.0f / (1 << 23);
    const std::vector<WriterCase> cases{
        {VxExportAudioFormat::WAV32, "float.wav", 44100, "32", step24},
        {VxExportAudioFormat::WAV24, "fixed.wav", 48000, "24", step24},
        {VxExportAudioFormat::FLAC, "lossless.flac", 96000, "24", step24},
    };
    const auto source = noiseBuffer(3000);
    for (const auto& format : cases)
    {
        SCOPED_TRACE(format.name);
        const auto target = file(format.name);
        {
            VxAudioFileWriter writer(target, format.sampleRate, format.format);
            // The arguments after the buffer are the start and the count: samples 0 to 999, then
            // 1000 to 2999. Two calls show that the pieces join without a gap or overlap, as the
            // 3000 frames compared below would reveal.
            writer.write(source, 0, 1000);
            writer.write(source, 1000, 2000);
            EXPECT_FALSE(target.exists()); // complete files only
            writer.close();
        }
        EXPECT_EQ(soxInfo(target, "-r"), std::to_string(format.sampleRate));
        EXPECT_EQ(soxInfo(target, "-b"), format.bits);
        EXPECT_EQ(soxInfo(target, "-c"), "2");
        EXPECT_EQ(soxInfo(target, "-s"), "3000");
        if (format.format == VxExportAudioFormat::FLAC)
        {
            EXPECT_EQ(runTool({"flac", "-t", "-s", target.getFullPathName()}).exitCode, 0);
        }

        const auto decoded = samplesBySox(target);
        // 3000 frames of two channels. The size has to be right before the loop indexes the
        // decoded samples.
        ASSERT_EQ(decoded.size(), 6000u);
        // Only the first four mismatches are printed, so a badly wrong file does not flood the
        // log, while the counter still takes in the rest.
        int mismatches = 0;
        for (int i = 0; i < 3000; ++i)
            for (int channel = 0; channel < 2; ++channel)
                if (std::abs(decoded[static_cast<size_t>(i * 2 + channel)] - source.getSample(channel, i))
                        > format.tolerance
                    && ++mismatches < 5)
                    ADD_FAILURE() << "sample " << i << " channel " << channel;
        EXPECT_EQ(mismatches, 0);
    }
    expectFolderHolds({"float.wav", "fixed.wav", "lossless.flac"});
}

namespace
{
// Every sample value of a 24-bit file, then of a 16-bit one, as the reader gives them (the integer over 2^23 or
// 2^15), then values at and beyond full scale; with the 24-bit integers a file of that depth holds for them.
struct FullScaleRamps
{
    juce::AudioBuffer<float> samples;
    std::vector<int> integers; // interleaved
};

// Builds input and expected result side by side. The left channel runs through the negative half
// of each range and the right channel through the other half, so 2^23 frames are enough for all
// 2^24 values of a 24-bit sample.
FullScaleRamps fullScaleRamps()
{
    constexpr int top24 = 1 << 23;
    constexpr int top16 = 1 << 15;
    // The positive end is one step short: 2^23 does not fit a signed 24-bit integer, so 1.0 and
    // anything above it become 8388607, while -1.0 becomes -8388608 exactly.
    const std::vector<std::pair<float, int>> clipped{
        {1.0f, top24 - 1}, {1.5f, top24 - 1}, {-1.0f, -top24}, {-1.5f, -top24}, {1e30f, top24 - 1}};
    // 8388608 + 32768 + 5 = 8421381 frames.
    const int frames = top24 + top16 + static_cast<int>(clipped.size());
    FullScaleRamps ramps{juce::AudioBuffer<float>(2, frames), {}};
    ramps.integers.reserve(static_cast<size_t>(frames) * 2);
    // Samples are placed by frame number but integers are appended, left before right. The two
    // agree only while frames are added in ascending order without gaps, which the shared frame
    // counter below ensures.
    const auto add = [&ramps](int frame, float left, int leftInteger, float right, int rightInteger) {
        ramps.samples.setSample(0, frame, left);
        ramps.samples.setSample(1, frame, right);
        ramps.integers.push_back(leftInteger);
        ramps.integers.push_back(rightInteger);
    };
    int frame = 0;
    // Step 0 gives -1.0 (-8388608) on the left and 0 on the right; the last step gives -1 and
    // 8388607. A float has 24 significant bits, so these quotients are exact and no rounding
    // enters the expected values.
    for (int step = 0; step < top24; ++step)
        add(frame++, static_cast<float>(step - top24) / top24, step - top24, static_cast<float>(step) / top24, step);
    // A 16-bit step is 256 steps of 24 bits (2^23 / 2^15). For example, step 1 on the right is
    // 1/32768 and is expected as 256.
    for (int step = 0; step < top16; ++step)
        add(frame++, static_cast<float>(step - top16) / top16, (step - top16) * 256, static_cast<float>(step) / top16,
            step * 256);
    // The right channel takes the negated value, so the expected integer switches to the other
    // end: 1.5 on the left gives 8388607, and -1.5 on the right gives -8388608.
    for (const auto& [value, integer] : clipped)
        add(frame++, value, integer, -value, integer == top24 - 1 ? -top24 : top24 - 1);
    return ramps;
}

// Signed little-endian 24-bit samples.
std::vector<int> integers24(const juce::MemoryBlock& bytes)
{
    // The division drops an incomplete sample at the end, so callers check the number of values as
    // well.
    std::vector<int> values(bytes.getSize() / 3);
    for (size_t index = 0; index < values.size(); ++index)
        values[index] = juce::ByteOrder::littleEndian24Bit(static_cast<const char*>(bytes.getData()) + 3 * index);
    return values;
}

// Returns -1 when both lists are equal, otherwise the index of the first difference. Where one
// list is the beginning of the other, that is the length of the shorter. The index counts
// interleaved samples: 7 means frame 3, right channel. One number keeps a failure readable where
// printing millions of values would not.
int firstMismatch(const std::vector<int>& found, const std::vector<int>& expected)
{
    const auto mismatch = std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
    return mismatch.first == found.end() && mismatch.second == expected.end()
               ? -1
               : static_cast<int>(mismatch.first - found.begin());
}
} // namespace

// A sample read from a 24- or 16-bit file, at unity gain, is written to a 24-bit file as the integer it was (a 16-bit
// one shifted to 24 bits), and to a float file as the value it is; the files are read here from their bytes and by
// the FLAC reference decoder.
TEST_F(VxAudioFileWriterTest, IntegerFilesGiveBackEverySampleOfTheirDepthAndFloatFilesKeepTheirValues)
{
    const auto ramps = fullScaleRamps();
    const auto frames = static_cast<size_t>(ramps.samples.getNumSamples());
    const auto wav = file("ramps.wav");
    const auto flac = file("ramps.flac");
    const auto floats = file("ramps-float.wav");
    // Each writer is a temporary destroyed at the end of its statement, which completes the file
    // before it is read below.
    VxAudioFileWriter(wav, 48000, VxExportAudioFormat::WAV24).write(ramps.samples, 0, 0);
    VxAudioFileWriter(flac, 48000, VxExportAudioFormat::FLAC).write(ramps.samples, 0, 0);
    VxAudioFileWriter(floats, 48000, VxExportAudioFormat::WAV32).write(ramps.samples, 0, 0);

    const auto wavSamples = integers24(RiffChunks::body(bytesOf(wav), "data"));
    ASSERT_EQ(wavSamples.size(), 2 * frames);
    EXPECT_EQ(firstMismatch(wavSamples, ramps.integers), -1);

    const auto raw = file("ramps.raw");
    // The raw format has no header, so the decoded file consists of samples alone, and the byte
    // order and sign options match what integers24 expects.
    const auto decoded = runTool({"flac", "-d", "-s", "--force-raw-format", "--endian=little", "--sign=signed", "-o",
                                  raw.getFullPathName(), flac.getFullPathName()});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.output;
    const auto flacSamples = integers24(bytesOf(raw));
    ASSERT_EQ(flacSamples.size(), 2 * frames);
    EXPECT_EQ(firstMismatch(flacSamples, ramps.integers), -1);

    const auto floatData = RiffChunks::body(bytesOf(floats), "data");
    // Checked first because the memcmp below takes its length from the file's data and would
    // otherwise read past the expected floats if the file held more.
    ASSERT_EQ(floatData.getSize(), 2 * frames * sizeof(float));
    std::vector<float> expectedFloats;
    for (size_t frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < 2; ++channel)
            expectedFloats.push_back(ramps.samples.getSample(channel, static_cast<int>(frame)));
    // Compared byte for byte, so even the values beyond full scale, such as 1.5 and 1e30, have to
    // arrive in the float file unclipped and unrounded.
    EXPECT_EQ(std::memcmp(floatData.getData(), expectedFloats.data(), floatData.getSize()), 0);
}

TEST_F(VxAudioFileWriterTest, ReplacesAnExistingFileAndCreatesMissingFolders)
{
    const auto existing = file("take.wav");
    // 400000 bytes of old text. The new file needs 600 bytes for its samples (100 frames of 6
    // bytes) plus headers, so the size check below would reveal any old content left behind it.
    ASSERT_TRUE(existing.replaceWithText(juce::String::repeatedString("old ", 100000)));
    const auto nested = file("a/b/take.wav");
    for (const auto& target : {existing, nested})
    {
        VxAudioFileWriter writer(target, 44100, VxExportAudioFormat::WAV24);
        writer.write(noiseBuffer(100), 0, 0);
    } // destroying the writer completes the file
    for (const auto& target : {existing, nested})
    {
        EXPECT_EQ(soxInfo(target, "-s"), "100");
        EXPECT_LT(target.getSize(), 1000);
    }
}

TEST_F(VxAudioFileWriterTest, AFolderAtThePathIsNotTouchedAndTheOpenFails)
{
    const auto folder = file("taken.wav");
    // Creating the inner file also makes "taken.wav" a folder, and one that is not empty, so its
    // loss would be noticed.
    ASSERT_TRUE(folder.getChildFile("inside").create().wasOk());
    const auto error = raisedBy([&] { VxAudioFileWriter(folder, 44100, VxExportAudioFormat::WAV32); });
    // The constructor itself raises the error, and the text has no cause line here.
    expectWriteError(error, folder);
    EXPECT_TRUE(folder.getChildFile("inside").existsAsFile());
    expectFolderHolds({"taken.wav"});
}

TEST_F(VxAudioFileWriterTest, UnknownFormatValueAssertsAndEveryWriteFails)
{
    std::vector<std::string> assertions;
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::UserAction);
    // Records the assertion's expression so that the test can go on and examine it.
    VX::Util::VxAssertionControl::pushUserAction(
        [&](VxSourceLocationInfo, const char* expression) { assertions.push_back(expression); });
    const auto target = file("unknown.wav");
    {
        // Construction gets through with an unknown format: it asserts once and throws nothing.
        // The failure reaches the caller as a write error from write and again from close.
        VxAudioFileWriter writer(target, 44100, static_cast<VxExportAudioFormat>(3));
        EXPECT_THAT(assertions, testing::ElementsAre("!\"Unhandled Audio Format\""));
        expectWriteError(writeError(writer, noiseBuffer(10)), target);
        expectWriteError(raisedBy([&] { writer.close(); }), target);
    }
    // Runs after the writer is gone, so its destructor has had its chance to leave something
    // behind.
    expectFolderHolds({});
}

TEST_F(VxAudioFileWriterTest, AFullDiskFailsTheWriteOrTheCloseAndKeepsTheOldFile)
{
    const auto target = file("master.wav");
    ASSERT_TRUE(target.replaceWithText("the previous master"));
    const auto large = noiseBuffer(48000);
    const std::string tooLarge = "The system reported: File too large";

    {
        // Fails while writing: later writes fail at once, and nothing replaces the old file.
        VxAudioFileWriter writer(target, 48000, VxExportAudioFormat::WAV32);
        // Declared after the writer, so the limit is lifted before the writer is destroyed. The
        // 48000 frames need 384000 bytes as 32-bit floats, well over the 100000 allowed, so the
        // write itself fails.
        FileSizeLimit limit(100000);
        expectWriteError(writeError(writer, large), target, tooLarge);
        // Even a single sample is refused now, and without a cause line, since this error comes
        // from the earlier failure and not from a new system call.
        expectWriteError(writeError(writer, noiseBuffer(1)), target);
    }
    EXPECT_EQ(target.loadFileAsString(), "the previous master");

    {
        // Fits the stream buffer, so the shortage shows only when the file is completed.
        VxAudioFileWriter writer(target, 48000, VxExportAudioFormat::WAV32);
        FileSizeLimit limit(1000);
        // 2000 frames are 16000 bytes, above the limit of 1000, yet write returns normally.
        // Success is known only after close.
        writer.write(large, 0, 2000);
        expectWriteError(raisedBy([&] { writer.close(); }), target, tooLarge);
    }
    EXPECT_EQ(target.loadFileAsString(), "the previous master");

    // A writer destroyed without close reports the failure instead of throwing it.
    std::vector<ErrorDataPtr> reported;
    // The announcer refers to the local vector, so it has to be removed before the vector goes out
    // of scope. That is done ahead of the first ASSERT, which could return from the test early.
    VX::ErrorHandling::VxErrorHandler::setAnnouncer([&](auto, ErrorDataPtr record) { reported.push_back(record); });
    {
        // The optional lets the test destroy the writer while the limit is in force. With a plain
        // local declared before the limit, the limit would be lifted first and the file would be
        // completed normally.
        std::optional<VxAudioFileWriter> writer;
        writer.emplace(target, 48000, VxExportAudioFormat::WAV24);
        writer->write(large, 0, 2000);
        FileSizeLimit limit(1000);
        EXPECT_NO_THROW(writer.reset());
    }
    VX::ErrorHandling::VxErrorHandler::setAnnouncer({});
    ASSERT_EQ(reported.size(), 1u);
    expectWriteError(reported[0], target, tooLarge);
    EXPECT_EQ(target.loadFileAsString(), "the previous master");
    expectFolderHolds({"master.wav"});
}

// An error that leaves the export while the writer is open: the file is given up, not completed over the target,
// and no second error is reported for it.
TEST_F(VxAudioFileWriterTest, AWriterDestroyedByAnErrorGivesItsFileUp)
{
    const auto target = file("calibration.wav");
    ASSERT_TRUE(target.replaceWithText("the previous tone"));
    std::vector<ErrorDataPtr> reported;
    VX::ErrorHandling::VxErrorHandler::setAnnouncer([&](auto, ErrorDataPtr record) { reported.push_back(record); });
    try
    {
        // The writer lives inside the try block, so its destructor runs during unwinding, before
        // the handler is entered. The same destruction without an exception would complete the
        // file over the target.
        VxAudioFileWriter writer(target, 48000, VxExportAudioFormat::WAV24);
        writer.write(noiseBuffer(4800), 0, 0);
        throw std::runtime_error("the next file failed");
    }
    catch (const std::runtime_error&)
    {
    }
    // Removed before the checks, as the announcer refers to the local vector.
    VX::ErrorHandling::VxErrorHandler::setAnnouncer({});
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(target.loadFileAsString(), "the previous tone");
    expectFolderHolds({"calibration.wav"});
}

// Where an allocation fails while the format library makes a writer (here for the cue chunk of a hundred million
// points), the writer's constructor throws and the base of that writer deletes the stream as it is unwound: the
// stream is deleted once, and the failure reaches the caller.
TEST_F(VxAudioFileWriterTest, AnAllocationThatFailsWhileAWriterIsMadeDeletesItsStreamOnce)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators reserve more address space than the limit leaves";
#endif
    juce::StringPairArray metadata(true);
    // Only the count is given, with no entries for the points. At the 24 bytes a cue point takes
    // in a RIFF file, the chunk would need about 2.4 GB.
    metadata.set("NumCuePoints", "100000000");
    const auto target = file("cues.wav");
    // Creating the writer is all the action there is: nothing is written, so a failure can only
    // come from the constructor or the destructor.
    const auto makeWriter = [&] {
        const VxAudioFileWriter writer(target, 44100, VxExportAudioFormat::WAV24, metadata);
    };
    EXPECT_EQ(outcomeWithLittleMemory(makeWriter), 0)
        << "0: the failure reached the caller; 1: the allocation did not fail; negative: ended by that signal";
}

TEST_F(VxAudioFileWriterTest, WavKeepsCueMetadataAndFlacLeavesItOut)
{
    juce::StringPairArray metadata(true);
    metadata.set("NumCuePoints", "1");
    metadata.set("Cue0Identifier", "1");
    metadata.set("Cue0Offset", "42");
    metadata.set("NumCueLabels", "1");
    metadata.set("CueLabel0Identifier", "1");
    metadata.set("CueLabel0Text", "Intro");
    for (const auto format : {VxExportAudioFormat::WAV32, VxExportAudioFormat::WAV24})
    {
        // The format's number in the name keeps the two files apart.
        const auto target = file("marked" + juce::String(static_cast<int>(format)) + ".wav");
        VxAudioFileWriter(target, 44100, format, metadata).write(noiseBuffer(100), 0, 0);
        const auto chunks = RiffChunks::read(bytesOf(target));
        ASSERT_EQ(chunks.cuePoints.size(), 1u);
        EXPECT_EQ(chunks.cuePoints[0].sampleOffset, 42u);
        // Looked up by the cue's identifier, 1, and not by the label's index, 0.
        EXPECT_EQ(chunks.labels.at(1), "Intro");
    }
    const auto flac = file("marked.flac");
    // Given the same metadata, the FLAC export still has to yield a stream that passes the
    // decoder's own test and holds all 100 frames.
    VxAudioFileWriter(flac, 44100, VxExportAudioFormat::FLAC, metadata).write(noiseBuffer(100), 0, 0);
    EXPECT_EQ(runTool({"flac", "-t", "-s", flac.getFullPathName()}).exitCode, 0);
    EXPECT_EQ(soxInfo(flac, "-s"), "100");
}

TEST_F(VxAudioFileWriterTest, CalibrationToneIsA1kHzSineWithHalfSecondBlackmanFades)
{
    struct ToneCase
    {
        const char* what;
        int sampleRate;
        double seconds;
        double levelDb;
        // A full second at the normal lengths, half for each fade. The tone of 0.3 s has only
        // 14400 samples, so its window shrinks to the whole tone and the two halves of 7200 meet
        // in the middle.
        int fadeWindow; // samples of the window whose halves fade in and out
        // Whether some sample lands on the sine's crest at full level. At 48000 Hz a period is 48
        // samples and sample 12 is the crest. At 44100 Hz a quarter period is 11.025 samples and
        // no later crest falls on a whole sample either. In the short tone the crests miss the
        // window's exact middle, so they stay slightly below full level. Silence counts as
        // reached, its peak being 0.
        bool samplesHitThePeak;
    };
    const std::vector<ToneCase> cases{
        {"the lathe master's tone", 48000, 30.0, 0.0, 48000, true},
        {"a quieter tone at 44.1 kHz", 44100, 2.0, -6.0, 44100, false},
        {"a tone too short for two fades", 48000, 0.3, 0.0, 14400, false},
        {"silence", 44100, 1.5, -100.0, 44100, true},
    };
    for (const auto& tone : cases)
    {
        SCOPED_TRACE(tone.what);
        const auto target = file("Calibration.wav");
        VxAudioFileWriter(target, tone.sampleRate, VxExportAudioFormat::WAV32)
            .writeCalibrationTone(tone.levelDb, tone.seconds);
        const auto samples = samplesBySox(target);
        const auto count = static_cast<int>(tone.sampleRate * tone.seconds);
        ASSERT_EQ(samples.size(), static_cast<size_t>(2 * count));

        // -100 dB means true silence here, not the small amplitude of 0.00001 that the formula
        // would give. -6 dB gives about 0.501.
        const double amplitude = tone.levelDb > -100.0 ? std::pow(10.0, tone.levelDb / 20.0) : 0.0;
        const int window = tone.fadeWindow;
        // A Blackman window, 0 at both ends (0.42 - 0.5 + 0.08) and close to 1 in the middle.
        // Dividing by window - 1 puts the second zero on the last sample of the window.
        const auto blackman = [window](int i) {
            const double phase = 2.0 * juce::MathConstants<double>::pi * i / (window - 1);
            return 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        };
        // The tone is worked out here independently of the writer. The fade-in uses the first half
        // of the window and the fade-out the second half: the last sample, m = count - 1, takes
        // blackman(window - 1), which is 0. Samples between the halves keep the full amplitude.
        const auto expected = [&](int m) {
            double value = amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * m / tone.sampleRate);
            if (m < window / 2)
                value *= blackman(m);
            else if (m >= count - window / 2)
                value *= blackman(window - (count - m));
            return value;
        };
        int mismatches = 0;
        float peak = 0.0f;
        for (int m = 0; m < count; ++m)
        {
            // The peak is taken from the left channel alone; the loop below holds both channels to
            // the same expected value.
            peak = std::max(peak, std::abs(samples[static_cast<size_t>(2 * m)]));
            for (int channel = 0; channel < 2; ++channel)
                if (std::abs(samples[static_cast<size_t>(2 * m + channel)] - expected(m)) > 1e-6 && ++mismatches < 5)
                    ADD_FAILURE() << "sample " << m << " channel " << channel;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(samples.front(), 0.0f);
        EXPECT_NEAR(samples.back(), 0.0f, 1e-6f);
        EXPECT_LE(peak, amplitude + 1e-6);
        if (tone.samplesHitThePeak)
        {
            EXPECT_NEAR(peak, amplitude, 1e-6);
        }
    }
}

// Float samples are no PCM: a file of them without the extended format chunk and the fact chunk made soxi warn.
// Every float file the exports write (a side with markers, a track, the calibration tone) reads without a word
// on the error output, and sox and ffmpeg read the same length and samples from it.
TEST_F(VxAudioFileWriterTest, FloatWavFilesReadWithoutWarningsAndAlikeBySoxAndFfmpeg)
{
    struct FloatCase
    {
        const char* name;
        bool markers;
        bool tone;
        // The tone's 36000 frames follow from 0.75 s at 48000 Hz, so this number and the duration
        // passed below have to change together.
        int frames;
    };
    const FloatCase cases[] = {{"side.wav", true, false, 1001}, {"track.wav", false, false, 1000},
                               {"Calibration.wav", false, true, 36000}};
    const auto source = noiseBuffer(1001);
    for (const auto& floatCase : cases)
    {
        SCOPED_TRACE(floatCase.name);
        const auto target = file(floatCase.name);
        {
            VxAudioFileWriter writer(target, 48000, VxExportAudioFormat::WAV32,
                                     floatCase.markers ? sideMarkers() : juce::StringPairArray(true));
            if (floatCase.tone)
                writer.writeCalibrationTone(-6.0, 0.75);
            else
                writer.write(source, 0, floatCase.frames);
            writer.close();
        }
        const auto path = target.getFullPathName();
        const auto soxiWithErrors = runTool({"soxi", path});
        EXPECT_EQ(soxiWithErrors.exitCode, 0);
        // The first run includes the error output and the second leaves it out, so equal texts
        // mean that soxi printed no warning.
        EXPECT_EQ(soxiWithErrors.output, runTool({"soxi", path}, false).output);
        EXPECT_THAT(soxiWithErrors.output, testing::HasSubstr("32-bit Floating Point PCM"));
        EXPECT_EQ(soxInfo(target, "-s"), std::to_string(floatCase.frames));

        // At this level ffprobe prints warnings too, and any such line would break the exact
        // comparison of its output below. The duration is expected as a number of frames.
        const auto probe = runTool({"ffprobe", "-v", "warning", "-show_entries",
                                    "stream=codec_name,sample_rate,channels,duration_ts", "-of",
                                    "default=noprint_wrappers=1", path});
        EXPECT_EQ(probe.exitCode, 0);
        EXPECT_EQ(probe.output, "codec_name=pcm_f32le\nsample_rate=48000\nchannels=2\nduration_ts="
                                    + std::to_string(floatCase.frames) + "\n");

        // sox carries samples in 32-bit integers, which may cost a float its last bit.
        const auto bySox = samplesBySox(target);
        const auto byFfmpeg = samplesByFfmpeg(target);
        ASSERT_EQ(bySox.size(), 2u * static_cast<size_t>(floatCase.frames));
        ASSERT_EQ(byFfmpeg.size(), bySox.size());
        int mismatches = 0;
        for (size_t i = 0; i < bySox.size(); ++i)
            if (std::abs(bySox[i] - byFfmpeg[i]) > 1.0f / (1 << 23) && ++mismatches < 5)
                ADD_FAILURE() << "sample " << i / 2 << " channel " << i % 2;
        EXPECT_EQ(mismatches, 0);
        if (!floatCase.tone)
        {
            // Cuts the noise to the frames that were really written, 1000 of 1001 for the track.
            // Samples read through ffmpeg must equal it exactly, without the tolerance sox needs.
            // The tone has no source buffer to compare with.
            juce::AudioBuffer<float> written(2, floatCase.frames);
            written.copyFrom(0, 0, source, 0, 0, floatCase.frames);
            written.copyFrom(1, 0, source, 1, 0, floatCase.frames);
            EXPECT_TRUE(byFfmpeg == interleaved(written));
        }
    }
}

// Only the start of a float file's header differs from what the audio-format library writes: its JUNK chunk
// gives 14 bytes of its room to the two bytes of the format extension and the fact chunk, and everything
// after the format chunk (the cue, smpl and LIST chunks and the data) stays in its place. PCM files stay as
// the library writes them. The reader reads files of the earlier plain layout and of this one alike.
TEST_F(VxAudioFileWriterTest, FloatFilesDifferFromTheFormatLibrarysOnlyInTheFormatAndFactChunks)
{
    // Both float layouts end here. Plain: 12 bytes of RIFF header, 8 + 52 of JUNK and 8 + 16 of
    // format make 96. The writer's own: 12, 8 + 38 of JUNK, 8 + 18 of format and 8 + 4 of fact
    // make 96 as well.
    constexpr size_t plainHeaderEnd = 96; // RIFF, JUNK and a 16-byte format chunk
    const auto source = noiseBuffer(1001);
    for (const auto format : {VxExportAudioFormat::WAV32, VxExportAudioFormat::WAV24})
        for (const bool markers : {true, false})
        {
            const bool isFloat = format == VxExportAudioFormat::WAV32;
            const auto name = juce::String(isFloat ? "float" : "pcm") + (markers ? "-markers" : "");
            SCOPED_TRACE(name);
            const auto metadata = markers ? sideMarkers() : juce::StringPairArray(true);
            const auto ours = file(name + ".wav");
            const auto plain = file(name + "-plain.wav");
            VxAudioFileWriter(ours, 48000, format, metadata).write(source, 0, 0);
            writeByTheFormatLibrary(plain, isFloat ? 32 : 24, metadata, source);
            const auto oursBytes = bytesOf(ours);
            const auto plainBytes = bytesOf(plain);

            // The library's chunk order is the model for the writer's file; the float branch below
            // adds the one chunk that is new.
            auto expectedIds = RiffChunks::read(plainBytes).chunkIds;
            EXPECT_EQ(expectedIds.front(), "JUNK");
            if (markers)
            {
                EXPECT_THAT(expectedIds, testing::IsSupersetOf({"smpl", "cue ", "LIST"}));
            }
            if (!isFloat)
            {
                // The samples themselves are the writer's own: the library scales them one step short at the top.
                ASSERT_EQ(oursBytes.getSize(), plainBytes.getSize());
                // The first 12 bytes hold the RIFF size field, so the total length stated in the
                // header is compared too.
                EXPECT_EQ(std::memcmp(oursBytes.getData(), plainBytes.getData(), 12), 0);
                for (const auto& id : expectedIds)
                    if (id != "data")
                    {
                        EXPECT_TRUE(RiffChunks::body(oursBytes, id) == RiffChunks::body(plainBytes, id)) << id;
                    }
                EXPECT_EQ(RiffChunks::body(oursBytes, "data").getSize(), 1001u * 6);
            }
            else
            {
                // Equal sizes are required before the comparison from byte 96 to the end, which
                // takes its length from one file and reads both.
                ASSERT_EQ(oursBytes.getSize(), plainBytes.getSize());
                EXPECT_EQ(std::memcmp(oursBytes.getData(), plainBytes.getData(), 12), 0);
                EXPECT_EQ(std::memcmp(static_cast<const char*>(oursBytes.getData()) + plainHeaderEnd,
                                      static_cast<const char*>(plainBytes.getData()) + plainHeaderEnd,
                                      oursBytes.getSize() - plainHeaderEnd),
                          0);
                // The fact chunk is expected third, straight after JUNK and the format chunk.
                expectedIds.insert(expectedIds.begin() + 2, "fact");
                const auto formatBody = RiffChunks::body(oursBytes, "fmt ");
                const auto plainFormat = RiffChunks::body(plainBytes, "fmt ");
                ASSERT_EQ(formatBody.getSize(), 18u);
                ASSERT_EQ(plainFormat.getSize(), 16u);
                EXPECT_EQ(std::memcmp(formatBody.getData(), plainFormat.getData(), 16), 0);
                // 3 is the WAV format tag for floating-point samples. The two bytes after the
                // first 16 give the length of the format extension, which is 0.
                EXPECT_EQ(juce::ByteOrder::littleEndianShort(static_cast<const char*>(formatBody.getData())), 3);
                EXPECT_EQ(juce::ByteOrder::littleEndianShort(static_cast<const char*>(formatBody.getData()) + 16), 0);
                const auto fact = RiffChunks::body(oursBytes, "fact");
                ASSERT_EQ(fact.getSize(), 4u);
                // The fact chunk counts frames, 1001, and not the 2002 samples of both channels.
                EXPECT_EQ(juce::ByteOrder::littleEndianInt(fact.getData()), 1001u);
                const auto junk = RiffChunks::body(oursBytes, "JUNK");
                // 52 bytes less the 14 given away: 2 for the extension's length and 12 for the
                // fact chunk with its header. What remains has to be zeros.
                EXPECT_EQ(junk.getSize(), 38u);
                EXPECT_TRUE(junk.matches(juce::MemoryBlock(38, true).getData(), 38));
            }
            EXPECT_EQ(RiffChunks::read(oursBytes).chunkIds, expectedIds);

            for (const auto& written : {ours, plain})
            {
                SCOPED_TRACE(written.getFileName());
                VxAudioFileReader reader(written);
                ASSERT_EQ(reader.getLengthInSamples(), 1001);
                juce::AudioBuffer<float> read(2, 1001);
                reader.read(read, 0, 0);
                // Float files have to return the noise exactly. A 24-bit file may be one step off,
                // which also covers the library's slightly different scaling.
                const float step = isFloat ? 0.0f : 1.0f / (1 << 23);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 1001; ++i)
                        ASSERT_NEAR(read.getSample(channel, i), source.getSample(channel, i), step) << i;
                // The defaults stand in for absent keys, so a file without markers has to give no
                // cue count other than 0 and no region length.
                EXPECT_EQ(reader.getMetadata().getValue("NumCuePoints", "0"), markers ? "3" : "0");
                EXPECT_EQ(reader.getMetadata().getValue("CueRegion0SampleLength", ""), markers ? "50" : "");
            }
        }
}
