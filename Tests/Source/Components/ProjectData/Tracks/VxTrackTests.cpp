/*
 * Checks how a track loads its stretch of a master file, from start sample and sample count to the
 * audio it then holds. The fixture sets up a working folder, a project handler serving it, the
 * notification and configuration components and a project sample rate; a test writes audio files
 * there, builds a track and calls readMasterFile. Decoded samples are compared with sox, a known
 * pattern or another track. The refusals differ in what they leave behind: some keep the track's
 * fields, one resets start and count, and a failure inside the reader empties the track.
 */
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Source/Components/ProjectData/Typewrapper/ChangeNotificationFixture.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/FileHandlers/LongWavFiles.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "TrackTestSupport.h"

#include <gmock/gmock.h>

#include <any>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace VX::Data;
using VX::ErrorHandling::ErrorCode;

namespace
{
// One step of a 24-bit sample on a scale of -1 to 1, about 1.2e-7, so a decoder may differ from
// sox by rounding but not by more than that step.
constexpr float SoxTolerance = 1.0f / (1 << 23);

// The set-up order matters: the handler needs the working folder, and reading a track needs the
// handler, the components and the project's sample rate. TearDown undoes the steps in reverse.
class VxTrackTest : public FileHandlerFixture
{
protected:
    void SetUp() override
    {
        FileHandlerFixture::SetUp();
        m_work = m_folder.getChildFile("work");
        ASSERT_TRUE(m_work.createDirectory());
        // Built here and not as a plain member because its folder is known only now. From this
        // point on the handler is the registered one.
        m_handler.emplace(m_work);
        m_dispatcher.create();
        m_config.create();
        // A master file must match this rate to be read, so the tests write their files at 44100
        // Hz unless they set another project rate or test the mismatch.
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    }

    void TearDown() override
    {
        VX::Lifecycle::clearProjectSampleRate();
        m_config.destroy();
        m_dispatcher.destroy();
        m_handler.reset();
        FileHandlerFixture::TearDown();
    }

    juce::File workFile(const juce::String& name) const { return m_work.getChildFile(name); }

    // Compares the master audio with sox's decoding of the stretch [start, start + count) of the file.
    static void expectSamplesAsSoxDecodes(const VxTrack& track, const juce::File& file, int channels, int start,
                                          int count)
    {
        // The reference covers the whole file with its channels interleaved, so it is indexed from
        // the file's start, while the track's audio begins at the stretch.
        const auto reference = AudioTestFiles::samplesBySox(file);
        const auto& audio = track.getMasterAudio();
        // The master audio has two channels even when the file is mono.
        ASSERT_EQ(audio.getNumChannels(), 2);
        ASSERT_EQ(audio.getNumSamples(), count);
        for (int sample = 0; sample < count; ++sample)
            for (int channel = 0; channel < 2; ++channel)
            {
                // A mono file must appear in both channels, so both are compared with its single
                // one.
                const auto sourceChannel = channels == 1 ? 0 : channel;
                // For a stereo file and start 250, sample 0 of channel 1 is found at (250 + 0) * 2
                // + 1 = 501. For a mono file and start 999 it is at 999 * 1 + 0 = 999.
                const auto index = static_cast<std::size_t>((start + sample) * channels + sourceChannel);
                ASSERT_NEAR(audio.getSample(channel, sample), reference[index], SoxTolerance)
                    << "channel " << channel << ", sample " << sample;
            }
    }

    // Three seconds at 44100 Hz plus one sample, which is no multiple of the 1152 samples in an
    // MPEG frame.
    static constexpr int sourceLength = 132301;
    static constexpr int mpegFrames = 116; // the frames the information frame counts
    // 116 * 1152 = 133632 samples, which is 1331 more than the source. Of these, 1105 come before
    // the sine and 226 after it.
    static constexpr int withDelays = mpegFrames * 1152;
    static constexpr int leadingDelays = 576 + 529; // LAME's encoder delay and the decoder's

    // An MPEG file of sourceLength samples of a sine, as LAME writes it at 192 kbit/s with its information frame.
    void encodeMpegSine(const juce::File& mpeg) const
    {
        // An assertion that fails in here leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        const auto sine = workFile("sine.wav");
        ASSERT_EQ(AudioTestFiles::runTool({"sox", "-D", "-r", "44100", "-n", "-c", "2", "-b", "16",
                                           sine.getFullPathName(), "synth", juce::String(sourceLength) + "s", "sine",
                                           "1000", "vol", "0.5"})
                      .exitCode,
                  0);
        ASSERT_EQ(AudioTestFiles::runTool({"lame", "--quiet", "-b", "192", sine.getFullPathName(),
                                           mpeg.getFullPathName()})
                      .exitCode,
                  0);
    }

    // Declared first, so it is in place before the other members are built and goes after they are
    // destroyed.
    Quorvin::Test::ScopedItemGroupHandler m_groups;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    juce::File m_work;
    std::optional<Quorvin::Test::WorkingFolderProjectHandler> m_handler;
};
} // namespace

TEST_F(VxTrackTest, ReadsItsStretchOfWavAndFlacFilesAsSoxDecodesThem)
{
    struct Case
    {
        const char* name;
        int channels;
        int bits;
        int start;
        int count;
    };
    // The cases cover both formats, one and two channels, 16 and 24 bits, a stretch that starts
    // inside the file, and one that is just the last sample (999 + 1 = 1000).
    const std::vector<Case> cases{
        {"stereo16.wav", 2, 16, 0, 1000},
        {"mono24.wav", 1, 24, 0, 1000},
        {"stereo24.flac", 2, 24, 250, 500},
        {"mono16.flac", 1, 16, 999, 1},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const auto file = workFile(testCase.name);
        AudioTestFiles::makeNoise(file, 44100, testCase.channels, testCase.bits, 1000);

        VxTrack track(testCase.name, "Title", testCase.start, testCase.count);
        track.readMasterFile();
        expectSamplesAsSoxDecodes(track, file, testCase.channels, testCase.start, testCase.count);
        // Two channels of four-byte floats make 8 bytes a sample, for the mono files too.
        EXPECT_EQ(track.getMemorySize(), 8 * testCase.count);
        EXPECT_EQ(track.getTitle(), "Title");
        EXPECT_EQ(track.getStartSample(), testCase.start);
        EXPECT_EQ(track.getSampleCount(), testCase.count);
    }
    // The sizes match only if a read asks for its file exactly once; a second lookup in
    // readMasterFile would fail here.
    EXPECT_EQ(m_handler->m_asked.size(), cases.size()) << "each track asks the project handler for its file";
}

TEST_F(VxTrackTest, ATrackOfNoLengthHoldsNoSamplesWhereverItStarts)
{
    const auto file = workFile("whole.wav");
    AudioTestFiles::makeNoise(file, 44100, 2, 16, 700);
    // The beginning, the middle and the very end of 700 samples. A start of 700 is still allowed,
    // because 700 + 0 does not go past the end.
    for (const int start : {0, 350, 700})
    {
        VxTrack track("whole.wav", "Empty", start, 0);
        const auto record = raisedBy([&] { track.readMasterFile(); });
        EXPECT_EQ(record, nullptr) << "start " << start;
        EXPECT_EQ(track.getMemorySize(), 0) << "start " << start;
        EXPECT_EQ(track.getMasterAudio().getNumSamples(), 0) << "start " << start;
        EXPECT_EQ(track.getStartSample(), start);
        EXPECT_EQ(track.getSampleCount(), 0);
        EXPECT_EQ(track.getTitle(), "Empty");
    }
}

TEST_F(VxTrackTest, AMissingMasterFileRaisesFileNotFoundAndLeavesTheTrackUnchanged)
{
    VxTrack track("absent.wav", "Absent", 5, 10);
    // The error is raised by the handler's getFile and passes through readMasterFile, which must
    // not touch the track's fields on this path. A file that is too short, by contrast, resets
    // start and count.
    const auto record = raisedBy([&] { track.readMasterFile(); });
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getErrorCode(), ErrorCode::File::NotFound);
    EXPECT_EQ(track.getTitle(), "Absent");
    EXPECT_EQ(track.getMasterFilePath(), "absent.wav");
    EXPECT_EQ(track.getStartSample(), 5);
    EXPECT_EQ(track.getSampleCount(), 10);
    EXPECT_EQ(track.getMasterAudio().getNumSamples(), 0);
}

// A project document may come from anyone: its master file name must not lead out of the working folder.
TEST_F(VxTrackTest, AMasterFileNameThatLeavesTheWorkingFolderIsACorruptFileAndNothingIsRead)
{
    // A readable file really lies outside the folder, so a name that got through would load 100
    // samples and not merely fail as missing.
    AudioTestFiles::makeNoise(m_folder.getChildFile("x.wav"), 44100, 2, 16, 100);
    AudioTestFiles::makeNoise(workFile("inside.wav"), 44100, 2, 16, 100);
    // The link lies inside the working folder and points to the file outside. Its name looks
    // harmless, so it can be refused only once the handler has returned the file.
    ASSERT_TRUE(m_folder.getChildFile("x.wav").createSymbolicLink(workFile("link.wav"), false));

    struct Case
    {
        juce::String name;
        bool reachesTheHandler;
    };
    // Relative, absolute and nested paths, a backslash path, the folder names and the empty name
    // must be refused by the name alone, before the handler is asked.
    const std::vector<Case> cases{
        {"../x.wav", false},
        {m_folder.getChildFile("x.wav").getFullPathName(), false},
        {"sub/../../x.wav", false},
        {"..\\x.wav", false},
        {"..", false},
        {".", false},
        {"", false},
        {"link.wav", true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name.toStdString());
        // The list is shared by the cases, so it is emptied to count the requests of this one
        // track.
        m_handler->m_asked.clear();
        VxTrack track(testCase.name, "Sent", 0, 100);
        const auto record = raisedBy([&] { track.readMasterFile(); });
        ASSERT_TRUE(record);
        EXPECT_EQ(record->getErrorCode(), ErrorCode::File::Corrupt);
        // The error names the track by its title and not by the path from the document.
        EXPECT_EQ(fileNameOf(record), "Sent");
        EXPECT_EQ(m_handler->m_asked.size(), testCase.reachesTheHandler ? 1u : 0u);
        EXPECT_EQ(track.getMasterAudio().getNumSamples(), 0) << "nothing was read";
        // Path and count stay as they were given; this refusal does not reset them.
        EXPECT_EQ(track.getMasterFilePath(), testCase.name);
        EXPECT_EQ(track.getSampleCount(), 100);
    }

    // The counterpart: an ordinary name in the same folder still loads, so the refusals above are
    // not caused by the set-up.
    VxTrack inside("inside.wav", "Inside", 0, 100);
    EXPECT_NO_THROW(inside.readMasterFile());
    EXPECT_EQ(inside.getMasterAudio().getNumSamples(), 100);
}

TEST_F(VxTrackTest, ANegativeStartOrCountIsACorruptFileBeforeAnythingIsRead)
{
    AudioTestFiles::makeNoise(workFile("a.wav"), 44100, 2, 16, 1000);
    // The last start is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int literal. An end or offset calculated from it without a check could wrap.
    for (const auto& [start, count] : std::vector<std::pair<int, int>>{{-1, 10}, {0, -5}, {-2147483647 - 1, 1}})
    {
        SCOPED_TRACE(std::to_string(start) + ", " + std::to_string(count));
        m_handler->m_asked.clear();
        VxTrack track("a.wav", "Negative", start, count);
        const auto record = raisedBy([&] { track.readMasterFile(); });
        ASSERT_TRUE(record);
        EXPECT_EQ(record->getErrorCode(), ErrorCode::File::Corrupt);
        // The range is checked before the file is looked up, so the handler has seen no request.
        EXPECT_TRUE(m_handler->m_asked.empty());
        EXPECT_EQ(track.getStartSample(), start);
        EXPECT_EQ(track.getSampleCount(), count);
    }
}

TEST_F(VxTrackTest, AFileTooShortForTheStretchIsCorruptAndResetsStartAndCount)
{
    AudioTestFiles::makeNoise(workFile("short.wav"), 44100, 2, 16, 1000);
    AudioTestFiles::writeBytes(workFile("empty.wav"), AudioTestFiles::pcmWav(2, 44100, 16, {}));
    // 64 bytes of samples under a header that declares ten million: 108 bytes hold at most 27 samples.
    AudioTestFiles::writeBytes(workFile("claims.wav"),
                               AudioTestFiles::pcmWav(2, 44100, 16, juce::MemoryBlock(64, true), {}, 40000000u));

    struct Case
    {
        const char* file;
        int start;
        int count;
        const char* additionalText;
    };
    // The expected number is start + count, as in 500 + 600 = 1100. The third case gives
    // 2147483649, which is more than an int holds, so the sum must be formed in a wider type. An
    // empty file is refused even for a stretch of no length, although 0 samples are expected and 0
    // found.
    const std::vector<Case> cases{
        {"short.wav", 500, 600, "Master file has not enough samples. Expected:1100, Got:1000"},
        {"empty.wav", 0, 0, "Master file has not enough samples. Expected:0, Got:0"},
        {"short.wav", 2147483647, 2, "Master file has not enough samples. Expected:2147483649, Got:1000"},
        {"claims.wav", 0, 10000000, "Master file has not enough samples. Expected:10000000, Got:27"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.additionalText);
        // The track first loads good audio, so the checks below can tell audio that was left alone
        // from audio that was emptied.
        VxTrack track("short.wav", "Short", 0, 100);
        track.readMasterFile();
        const auto samplesBefore = track.getMasterAudio().getSample(1, 99);
        // The fields are changed before the recording client exists, so it hears just the changes
        // that readMasterFile makes.
        track.m_master_file.set(testCase.file, 0, 0);
        track.m_start_sample.set(testCase.start, 0, 0);
        track.m_sample_count.set(testCase.count, 0, 0);

        Quorvin::Test::RecordingClient client;
        const auto record = raisedBy([&] { track.readMasterFile(); });
        ASSERT_TRUE(record);
        EXPECT_EQ(record->getErrorCode(), ErrorCode::File::Corrupt);
        EXPECT_EQ(fileNameOf(record), "Short") << "the user sees the track's title as the file name";
        EXPECT_EQ(record->getAdditionalText(), testCase.additionalText);
        EXPECT_EQ(track.getStartSample(), 0);
        EXPECT_EQ(track.getSampleCount(), 0);
        EXPECT_EQ(track.getMasterAudio().getNumSamples(), 100) << "the audio is left as it was";
        EXPECT_EQ(track.getMasterAudio().getSample(1, 99), samplesBefore);

        std::vector<ItemId> changed;
        // Records of another class are skipped by the cast; the ids of the item records are kept
        // in the order they arrived.
        for (const auto& change : client.records())
            if (const auto* item = dynamic_cast<const VxNotificationData_Item*>(change.get()))
            {
                changed.push_back(item->getItemId());
                // 2 is the number of ChangeOrigin::Assignment, so the reset counts as an
                // assignment and not as a call of a setter.
                EXPECT_EQ(item->getSource(), 2) << "assigned";
            }
        // ElementsAre checks the order too: the count is reset before the start, and nothing else
        // on the track is reported.
        EXPECT_THAT(changed, testing::ElementsAre(ItemId::SampleCount, ItemId::StartSample));
    }
}

// Tracks of a master file of gigabytes, RF64 or written to a pipe, read their stretches wherever they lie in it; a
// track that runs past the data of an RF64 file cut short is refused.
TEST_F(VxTrackTest, TracksOfWavFilesOfGigabytesReadTheirStretchesAndAFileCutShortIsRefused)
{
    using namespace LongWavFiles;
    // The long files are written at 192000 Hz, so the project's rate has to follow or they would
    // be refused for their rate.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(192000.0));
    // 2800 seconds are 537600000 frames, which still fits the int a track keeps its start in. In
    // stereo at 32 bits they take 4300800000 bytes, just more than a 32-bit size field can state.
    const juce::int64 fullLength = juce::int64(2800) * 192000;
    struct Case
    {
        const char* name;
        Layout layout;
    };
    const std::vector<Case> cases{
        {"rf64.wav", {Shape::Rf64, 192000, 32, fullLength}},
        {"ffmpeg-piped.wav", {Shape::FfmpegPipe, 192000, 24, fullLength}},
        {"sox-piped.wav", {Shape::SoxPipe, 192000, 24, fullLength / 2}},
    };
    for (const auto& [name, layout] : cases)
    {
        SCOPED_TRACE(name);
        const auto wav = write(workFile(name), layout);
        for (const auto first : wav.stretches)
        {
            // The cast loses nothing, as the longest file here has fewer frames than the largest
            // int.
            VxTrack track(name, "Long", static_cast<int>(first), stretchFrames);
            ASSERT_EQ(raisedBy([&] { track.readMasterFile(); }), nullptr) << first;
            const auto& audio = track.getMasterAudio();
            ASSERT_EQ(audio.getNumSamples(), stretchFrames);
            // The pattern depends on the frame's position in the whole file, so a read that landed
            // at a wrong offset would show up. The samples must match exactly, without a
            // tolerance.
            for (int frame = 0; frame < stretchFrames; ++frame)
                for (int channel = 0; channel < 2; ++channel)
                    ASSERT_EQ(audio.getSample(channel, frame), patternSample(first + frame, channel))
                        << "frame " << first + frame;
        }
        // Removed before the next case is written, so the long files do not pile up in the folder.
        workFile(name).deleteFile();
    }

    const auto cut = write(workFile("cut.wav"), {Shape::Rf64, 192000, 32, fullLength / 2, 0, fullLength});
    // Beginning at the last stretch and asking for twice its frames takes the track past the data
    // that is there, though not past what the file declares.
    VxTrack track("cut.wav", "Cut", static_cast<int>(cut.stretches.back()), 2 * stretchFrames);
    const auto record = raisedBy([&] { track.readMasterFile(); });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getErrorCode(), ErrorCode::File::Corrupt);
    EXPECT_EQ(track.getMasterAudio().getNumSamples(), 0);
}

// A master at another rate than the project's would play and be cut too fast or too slow.
TEST_F(VxTrackTest, AMasterFileAtAnotherRateThanTheProjectsIsACorruptFileAndNothingIsRead)
{
    AudioTestFiles::makeNoise(workFile("fast.wav"), 48000, 2, 16, 1000);
    // 4000 bytes at 4 bytes a frame are 1000 frames, enough for the 100 asked for, so the rate is
    // the one reason to refuse the file. A rate of 1 Hz checks the low end.
    AudioTestFiles::writeBytes(workFile("slow.wav"), AudioTestFiles::pcmWav(2, 1, 16, juce::MemoryBlock(4000, true)));
    const std::pair<const char*, const char*> cases[] = {{"fast.wav", "Got:48000"}, {"slow.wav", "Got:1"}};
    for (const auto& [name, found] : cases)
    {
        SCOPED_TRACE(name);
        VxTrack track(name, "Other rate", 0, 100);
        const auto record = raisedBy([&] { track.readMasterFile(); });
        ASSERT_TRUE(record);
        EXPECT_EQ(record->getErrorCode(), ErrorCode::File::Corrupt);
        EXPECT_EQ(fileNameOf(record), "Other rate");
        EXPECT_THAT(record->getAdditionalText(), testing::HasSubstr("another sample rate than the project"));
        EXPECT_THAT(record->getAdditionalText(), testing::HasSubstr("Expected:44100"));
        EXPECT_THAT(record->getAdditionalText(), testing::HasSubstr(found));
        EXPECT_EQ(track.getMasterAudio().getNumSamples(), 0);
    }
    // The track is built while the project still runs at 44100 Hz and read after the change to
    // 48000 Hz. It loads, so the rate compared is the one in force when the file is read.
    VxTrack same("fast.wav", "Same rate", 0, 100);
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    EXPECT_EQ(raisedBy([&] { same.readMasterFile(); }), nullptr);
    EXPECT_EQ(same.getMasterAudio().getNumSamples(), 100);
}

TEST_F(VxTrackTest, AFailedReadEmptiesTheTrackAndPassesTheErrorToTheCallersScope)
{
    using VX::ErrorHandling::VxErrorHandler;
    // Three channels are more than the reader takes. This failure comes from the reader itself,
    // after the checks on name and range have passed.
    AudioTestFiles::makeNoise(workFile("three.wav"), 44100, 3, 16, 200);

    VxTrack track("three.wav", "Three", 0, 100);
    VxErrorHandler::ErrorDataPtr reachedCaller;
    VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [&] { track.readMasterFile(); },
        [&](VX::ErrorHandling::CatchData& catchData) {
            // The pointer form of any_cast gives null for another exception type, so reachedCaller
            // then stays empty and the assertion below reports it.
            if (const auto* error = std::any_cast<VX::ErrorHandling::VxError>(&catchData.m_exception))
                reachedCaller = error->getErrorData();
            catchData.m_actions = 0;
        },
        VX::ErrorHandling::defaultFinallyInvocationData);

    ASSERT_TRUE(reachedCaller) << "the reader's error reaches the enclosing scope";
    EXPECT_EQ(reachedCaller->getErrorCode(), ErrorCode::File::AudioTooManyChannels);
    // Here title and path are emptied too, unlike a refused name, range or length, and the audio
    // becomes a buffer of two channels with no samples.
    EXPECT_EQ(track.getTitle(), "");
    EXPECT_EQ(track.getMasterFilePath(), "");
    EXPECT_EQ(track.getSampleCount(), 0);
    EXPECT_EQ(track.getMasterAudio().getNumChannels(), 2);
    EXPECT_EQ(track.getMasterAudio().getNumSamples(), 0);
}

TEST_F(VxTrackTest, ACopyHoldsTheSamplesAndChangesApartFromItsSource)
{
    AudioTestFiles::makeNoise(workFile("a.flac"), 44100, 2, 16, 300);
    VxTrack source("a.flac", "Source", 10, 200);
    source.readMasterFile();

    VxTrack copy(source);
    copy.setTitle("Copy");
    EXPECT_EQ(source.getTitle(), "Source");
    EXPECT_EQ(copy.getTitle(), "Copy");
    // A copy keeps the id, so the id alone does not tell a copy from its source.
    EXPECT_EQ(copy.getId(), source.getId());
    ASSERT_EQ(copy.getMasterAudio().getNumSamples(), 200);
    for (int channel = 0; channel < 2; ++channel)
        for (int sample = 0; sample < 200; ++sample)
            ASSERT_EQ(copy.getMasterAudio().getSample(channel, sample), source.getMasterAudio().getSample(channel, sample));
    // Silencing the copy's buffer must leave the source's noise audible; a shared buffer would
    // give a magnitude of 0 below.
    copy.getMasterAudio().clear();
    EXPECT_NE(source.getMasterAudio().getMagnitude(0, 200), 0.0f);
    // The pointers are compared, not the settings: a change to the gain effect through the copy is
    // seen by the source as well.
    EXPECT_EQ(copy.getEffects().getEffect<VxAudioEffectGain>(), source.getEffects().getEffect<VxAudioEffectGain>())
        << "a copied track shares its effects";
    EXPECT_NE(VxTrack().getEffects().getEffect<VxAudioEffectGain>(), nullptr) << "a new track has its chain";
}

// An MPEG track reads as its source, without the encoder's delays; a project saved while such tracks were counted
// over all the decoder gives still opens, with the timing it was saved with. A stretch longer than either is corrupt.
TEST_F(VxTrackTest, AnMpegTrackCountedWithTheEncodersDelaysKeepsTheTimingItWasSavedWith)
{
    // The file is named without an extension, so its name gives no hint of the format.
    ASSERT_NO_FATAL_FAILURE(encodeMpegSine(workFile("master")));

    VxTrack source("master", "Source", 0, sourceLength);
    ASSERT_EQ(raisedBy([&] { source.readMasterFile(); }), nullptr);
    ASSERT_EQ(source.getMasterAudio().getNumSamples(), sourceLength);

    // A count of 133632 is more than the 132301 samples of the trimmed sound but exactly what all
    // the frames decode to, so the track is read with the delays left in.
    VxTrack saved("master", "Saved", 0, withDelays);
    ASSERT_EQ(raisedBy([&] { saved.readMasterFile(); }), nullptr);
    EXPECT_EQ(saved.getSampleCount(), withDelays);
    ASSERT_EQ(saved.getMasterAudio().getNumSamples(), withDelays);
    // The sine begins 1105 samples later in this timing. Source sample 0 is found at 1105 and the
    // last one, 132300, at 133405, still inside the 133632 samples.
    for (const int sample : {0, 1000, sourceLength / 2, sourceLength - 1})
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR(saved.getMasterAudio().getSample(channel, leadingDelays + sample),
                        source.getMasterAudio().getSample(channel, sample), 1.0e-6f)
                << "sample " << sample << ", channel " << channel;

    // One sample more than all the frames give, 133633, fits neither timing.
    VxTrack tooLong("master", "TooLong", 0, withDelays + 1);
    const auto record = raisedBy([&] { tooLong.readMasterFile(); });
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getErrorCode(), ErrorCode::File::Corrupt);
}

// A file that lost its last frames holds less than its information frame declares, and neither timing makes it
// whole: a track counted without the encoder's delays, as every track added now is, and a track counted over all
// the decoder would give are refused, each message comparing counts of the same timing.
TEST_F(VxTrackTest, AnMpegFileThatLostItsLastFramesIsRefusedInEitherTiming)
{
    const auto whole = workFile("whole");
    ASSERT_NO_FATAL_FAILURE(encodeMpegSine(whole));
    for (const int lostFrames : {1, 2})
    {
        SCOPED_TRACE(lostFrames);
        const auto name = "lost-" + juce::String(lostFrames);
        AudioTestFiles::writeBytes(workFile(name),
                                   AudioTestFiles::withoutLastMpegFrames(AudioTestFiles::bytesOf(whole), lostFrames));
        // With one frame lost, 115 * 1152 = 132480 samples remain; with two, 114 * 1152 = 131328.
        const int decoded = (mpegFrames - lostFrames) * 1152;

        struct Case
        {
            int count;
            int available;
        };
        // With one frame lost the trimmed timing has 132480 - 1105 = 131375 samples for the 132301
        // wanted, and the full timing has 132480 for 133632. Comparing the trimmed count with the
        // 132480 decoded samples would wrongly find enough.
        for (const auto& [count, available] : {Case{sourceLength, decoded - leadingDelays}, Case{withDelays, decoded}})
        {
            VxTrack track(name, "Cut", 0, count);
            const auto record = raisedBy([&] { track.readMasterFile(); });
            ASSERT_TRUE(record) << count;
            EXPECT_EQ(record->getErrorCode(), ErrorCode::File::Corrupt);
            EXPECT_EQ(record->getAdditionalText(), "Master file has not enough samples. Expected:" +
                                                       std::to_string(count) + ", Got:" + std::to_string(available));
            EXPECT_EQ(track.getSampleCount(), 0);
        }
    }
}
