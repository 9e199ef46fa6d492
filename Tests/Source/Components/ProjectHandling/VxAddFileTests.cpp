#include "Components/ProjectHandling/VxAddFile.h"
#include "Components/FileHandlers/VxAudioFileReader.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/FileHandlers/ProjectFileHandlerFixture.h"
#include "Source/Components/FileHandlers/RiffChunks.h"
#include "Support/FifoWatchdog.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"

#include <gmock/gmock.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <ostream>
#include <set>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using testing::ElementsAre;
using VX::ProjectHandling::VxAddFile;

namespace
{
// Answers the cue-marker question as told and keeps the names it was asked about.
class AnsweringUserInteraction : public Quorvin::Test::UserInteractionStandIn
{
public:
    bool showAlertUseMarkers(const juce::String& fileName) override
    {
        asked.push_back(fileName.toStdString());
        return answer;
    }

    bool answer = false;
    std::vector<std::string> asked;
};

struct TrackSeen
{
    std::string title;
    int start;
    int count;
    int samplesRead;
    bool operator==(const TrackSeen& other) const
    {
        return title == other.title && start == other.start && count == other.count &&
               samplesRead == other.samplesRead;
    }
};

void PrintTo(const TrackSeen& track, std::ostream* out)
{
    *out << "{" << track.title << ", " << track.start << ", " << track.count << ", " << track.samplesRead << "}";
}

class VxAddFileTest : public Quorvin::Test::ProjectFileHandlerFixture
{
protected:
    void SetUp() override
    {
        ProjectFileHandlerFixture::SetUp();
        VX::Lifecycle::clearProjectSampleRate();
        m_thread_pool.create();
        files().createWorkingDirectory();
        m_previous_interaction = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_interaction);
    }

    void TearDown() override
    {
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_interaction);
        m_thread_pool.destroy();
        VX::Lifecycle::clearProjectSampleRate();
        ProjectFileHandlerFixture::TearDown();
    }

    juce::File noise(const juce::String& name, int sampleRate, int samples = 200)
    {
        const auto file = m_root.getChildFile(name);
        AudioTestFiles::makeNoise(file, sampleRate, 2, 16, samples);
        return file;
    }

    // A 16-bit mono WAV of the given length whose cue points carry labels, as a BWF file of a DAW has them.
    juce::File withMarkers(const juce::String& name, const std::vector<std::pair<std::uint32_t, std::string>>& cues,
                           int length = 1000)
    {
        std::vector<RiffChunks::CuePoint> points;
        std::map<std::uint32_t, std::string> labels;
        std::uint32_t identifier = 1;
        for (const auto& [position, label] : cues)
        {
            points.push_back({identifier, position, "data", 0, 0, position});
            labels[identifier++] = label;
        }
        const auto file = m_root.getChildFile(name);
        AudioTestFiles::writeBytes(
            file, AudioTestFiles::pcmWav(1, 44100, 16, juce::MemoryBlock(static_cast<size_t>(length) * 2, true),
                                         {RiffChunks::cueChunk(points), RiffChunks::associatedDataList(labels, {})}));
        return file;
    }

    ErrorDataPtr add(const juce::Array<juce::File>& audio, int side = -1, int position = -1)
    {
        VxAddFile adder(&files());
        const auto event = std::make_shared<VxEventAddTracks>(audio, side, position);
        // As the track processing does: the questions first, then the adding under the lock.
        adder.askAboutMarkers(event);
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        EXPECT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
        // As the track processing calls it: inside a try/catch scope, which also takes the errors that the
        // tracks' own reading scopes pass on.
        ErrorDataPtr raised;
        VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&] { adder.addFiles(event); },
            [&](VX::ErrorHandling::CatchData& data) {
                const auto* error = std::any_cast<VX::ErrorHandling::VxError>(&data.m_exception);
                raised = error != nullptr ? error->getErrorData() : data.m_error_data;
            },
            VX::ErrorHandling::defaultFinallyInvocationData);
        return raised;
    }

    std::vector<TrackSeen> tracksOf(int side)
    {
        std::vector<TrackSeen> seen;
        for (const auto& track : m_handler->m_project.getSideRefConst(side).getTracks())
            seen.push_back({track.getTitle().toStdString(), track.m_start_sample.get(), track.getSampleCount(),
                            track.getMasterAudio().getNumSamples()});
        return seen;
    }

    std::vector<std::string> titlesOf(int side)
    {
        std::vector<std::string> titles;
        for (const auto& track : tracksOf(side))
            titles.push_back(track.title);
        return titles;
    }

    int copiesInWorkingFolder() { return files().getWorkingDirectory().findChildFiles(juce::File::findFiles, false).size(); }

    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
    std::shared_ptr<AnsweringUserInteraction> m_interaction = std::make_shared<AnsweringUserInteraction>();
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_interaction;
};
} // namespace

TEST_F(VxAddFileTest, TheFirstFileSetsTheProjectRateWhichLaterFilesMustMatch)
{
    const auto first = noise("first.wav", 44100);
    const auto other = noise("other.wav", 48000);

    auto record = add({first, other});
    EXPECT_EQ(VX::Lifecycle::getProjectSampleRate(), 44100.0);
    EXPECT_EQ(codeOf(record), 62);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getPublicText(), "Could not add file. File sample rate (48000 Hz) does not match the project "
                                       "sample rate (44100 Hz).\nFile : other.wav");
    EXPECT_THAT(titlesOf(0), ElementsAre("first")) << "the file before the failing one stays";
    EXPECT_EQ(copiesInWorkingFolder(), 1);

    // Without tracks the next file sets the rate anew.
    m_handler->m_project.getSideRef(0).removeAllTracks();
    EXPECT_EQ(add({other}), nullptr);
    EXPECT_EQ(VX::Lifecycle::getProjectSampleRate(), 48000.0);

    m_handler->m_project.getSideRef(0).removeAllTracks();
    VX::Lifecycle::clearProjectSampleRate();
    const auto copiesBefore = copiesInWorkingFolder();
    record = add({noise("low.wav", 22050)});
    EXPECT_EQ(codeOf(record), 61);
    EXPECT_EQ(record->getPublicText(), "Error reading audio file. Sample rate not supported. \nFile : low.wav\nSampleRate:22050");
    EXPECT_TRUE(tracksOf(0).empty());
    EXPECT_EQ(copiesInWorkingFolder(), copiesBefore) << "the refused file leaves no copy";
}

TEST_F(VxAddFileTest, FilesThatAreNoAudioAreRefusedBeforeAnythingIsCopied)
{
    const auto text = m_root.getChildFile("notes.wav");
    text.replaceWithText("these are not samples");
    const auto missing = m_root.getChildFile("missing.wav");
    // Random bytes hold here and there four that pass for an MPEG audio frame header.
    const auto randomBytes = m_root.getChildFile("noise.mp3");
    {
        std::mt19937 generator(20240611);
        juce::MemoryBlock bytes(256 * 1024);
        for (size_t index = 0; index < bytes.getSize(); ++index)
            bytes[index] = static_cast<char>(generator() & 0xff);
        AudioTestFiles::writeBytes(randomBytes, bytes);
    }

    struct Case
    {
        juce::File file;
        int code;
        std::string value;
    };
    const Case cases[] = {
        {text, 60, "notes.wav"},
        {randomBytes, 60, "noise.mp3"},
        {m_root, 50, m_root.getFullPathName().toStdString()},
        {missing, 50, missing.getFullPathName().toStdString()},
    };
    for (const auto& testCase : cases)
    {
        const auto record = add({testCase.file});
        EXPECT_EQ(codeOf(record), testCase.code) << testCase.value;
        EXPECT_EQ(valueOf(record), testCase.value);
    }
    EXPECT_EQ(copiesInWorkingFolder(), 0);
    EXPECT_TRUE(tracksOf(0).empty());
    EXPECT_EQ(VX::Lifecycle::getProjectSampleRate(), -1.0);

    ASSERT_EQ(add({noise("take.wav", 44100)}), nullptr);
    const auto record = add({randomBytes});
    EXPECT_EQ(codeOf(record), 60) << "no sample-rate mismatch with the project's tracks";
    EXPECT_EQ(tracksOf(0).size(), 1u);
}

TEST_F(VxAddFileTest, EachFileBecomesATrackReadFromItsOwnCopyNamedByAFreshId)
{
    const auto take = noise("take.2.wav", 48000, 300);

    ASSERT_EQ(add({take, take}), nullptr);

    EXPECT_THAT(tracksOf(0), ElementsAre(TrackSeen{"take.2", 0, 300, 300}, TrackSeen{"take.2", 0, 300, 300}));
    std::set<juce::String> names;
    for (const auto& track : m_handler->m_project.getSideRefConst(0).getTracks())
    {
        const auto name = track.getMasterFilePath();
        EXPECT_EQ(name.length(), 32);
        EXPECT_TRUE(name.containsOnly("0123456789abcdef")) << name;
        EXPECT_EQ(AudioTestFiles::bytesOf(files().getFile(name)), AudioTestFiles::bytesOf(take));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 2u) << "the same file added twice gets two copies";
    EXPECT_TRUE(m_log.contains("Start adding file: " + take.getFullPathName().toStdString()));

    EXPECT_EQ(VxAddFile::titleOf(juce::File("/music/.hidden")), ".hidden");
    EXPECT_EQ(VxAddFile::titleOf(juce::File("/music/no dot")), "no dot");
    EXPECT_EQ(VxAddFile::titleOf(juce::File("/mu.sic/a.b.flac")), "a.b");
}

TEST_F(VxAddFileTest, NewTracksStandTogetherWhereTheEventPutsThem)
{
    auto& project = m_handler->m_project;
    project.addSide();
    project.addSide();
    juce::Array<juce::File> existing;
    for (const auto* name : {"a.wav", "b.wav", "c.wav"})
        existing.add(noise(name, 44100, 50));
    const juce::Array<juce::File> added{noise("x.wav", 44100, 50), noise("y.wav", 44100, 50), noise("z.wav", 44100, 50)};

    struct Case
    {
        int side;
        int position;
        int changedSide;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {1, 2, 1, {"a", "b", "x", "y", "z", "c"}},
        {1, -1, 1, {"x", "y", "z", "a", "b", "c"}},
        {-1, -1, 2, {"a", "b", "c", "x", "y", "z"}},
        {-1, 1, 2, {"a", "x", "y", "z", "b", "c"}},
        {0, 3, 0, {"a", "b", "c", "x", "y", "z"}},
        {0, 99, 0, {"a", "b", "c", "x", "y", "z"}},
    };
    for (const auto& testCase : cases)
    {
        for (int side = 0; side < 3; ++side)
        {
            project.getSideRef(side).removeAllTracks();
            ASSERT_EQ(add(existing, side, -1), nullptr);
        }
        ASSERT_EQ(add(added, testCase.side, testCase.position), nullptr) << testCase.side << "/" << testCase.position;
        for (int side = 0; side < 3; ++side)
        {
            const std::vector<std::string> unchanged{"a", "b", "c"};
            EXPECT_EQ(titlesOf(side), side == testCase.changedSide ? testCase.titles : unchanged)
                << testCase.side << "/" << testCase.position << " side " << side;
        }
    }

    const auto record = add(added, 3, 0);
    EXPECT_EQ(codeOf(record), 206) << "a side that does not exist";
}

TEST_F(VxAddFileTest, CueMarkersSplitAFileWhenTheUserSaysSoAndASingleMarkerAtTheStartWithoutAsking)
{
    const auto three = withMarkers("three.wav", {{0, "Intro"}, {300, "Verse"}, {700, "Outro"}});
    m_interaction->answer = true;
    ASSERT_EQ(add({three}), nullptr);
    EXPECT_THAT(tracksOf(0), ElementsAre(TrackSeen{"Intro", 0, 300, 300}, TrackSeen{"Verse", 300, 400, 400},
                                         TrackSeen{"Outro", 700, 300, 300}));
    EXPECT_THAT(m_interaction->asked, ElementsAre("three.wav"));
    const auto& tracks = m_handler->m_project.getSideRefConst(0).getTracks();
    EXPECT_EQ(tracks[0].getMasterFilePath(), tracks[2].getMasterFilePath()) << "the tracks share one copy";
    EXPECT_EQ(copiesInWorkingFolder(), 1);

    m_handler->m_project.getSideRef(0).removeAllTracks();
    m_interaction->answer = false;
    ASSERT_EQ(add({three}), nullptr);
    EXPECT_THAT(tracksOf(0), ElementsAre(TrackSeen{"three", 0, 1000, 1000}));

    // One marker at the start is used without asking; a later one comes with an untitled track before it,
    // which makes two and a question.
    m_handler->m_project.getSideRef(0).removeAllTracks();
    m_interaction->asked.clear();
    ASSERT_EQ(add({withMarkers("one.wav", {{0, "Whole Song"}}), withMarkers("late.wav", {{400, "Late"}}),
                   withMarkers("none.wav", {})}),
              nullptr);
    EXPECT_THAT(tracksOf(0), ElementsAre(TrackSeen{"Whole Song", 0, 1000, 1000}, TrackSeen{"late", 0, 1000, 1000},
                                         TrackSeen{"none", 0, 1000, 1000}));
    EXPECT_THAT(m_interaction->asked, ElementsAre("late.wav"));
}

// A label longer than a document holds becomes a title cut after its last whole character that fits, so the
// project saves and opens again.
TEST_F(VxAddFileTest, CueLabelsLongerThanATitleHoldsAreCutSoThatTheSavedProjectOpens)
{
    std::string ascii(70000, 'x');
    std::string twoBytes;
    for (int count = 0; count < 40000; ++count)
        twoBytes += "\xc3\xa4";
    std::string threeBytes;
    for (int count = 0; count < 30000; ++count)
        threeBytes += "\xe2\x82\xac";
    m_interaction->answer = true;
    ASSERT_EQ(add({withMarkers("long.wav", {{0, ascii}, {300, twoBytes}, {700, threeBytes}})}), nullptr);
    const std::vector<std::string> cut{ascii.substr(0, 65536), twoBytes.substr(0, 65536),
                                       threeBytes.substr(0, 65535)};
    ASSERT_EQ(titlesOf(0), cut);

    writeProjectFiles();
    const auto bundle = m_root.getChildFile("Long labels.quorvin");
    ASSERT_EQ(raisedBy([&] { files().saveProjectBundle(bundle, nullptr); }), nullptr);
    m_handler->m_project.getSideRef(0).removeAllTracks();
    files().resetWorkingDirectory();
    ASSERT_EQ(raisedBy([&] { files().unzipProjectBundle(bundle); }), nullptr);
    const auto reopened = readProjectFiles();
    EXPECT_EQ(reopened, nullptr) << (reopened != nullptr ? reopened->toString() : std::string());
    EXPECT_EQ(titlesOf(0), cut);
}

TEST_F(VxAddFileTest, FilesTooLongForASideOrUnreadableLeaveNeitherTrackNorCopy)
{
    // 2^31 frames of 8-bit mono: the header says so, the file is sparse.
    const auto huge = m_root.getChildFile("huge.wav");
    AudioTestFiles::writeBytes(huge, AudioTestFiles::pcmWav(1, 44100, 8, juce::MemoryBlock(2, true), {},
                                                            static_cast<juce::uint32>(1u << 31)));
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), 44 + (std::uintmax_t{1} << 31));
    auto record = add({huge});
    EXPECT_EQ(codeOf(record), 58);
    EXPECT_EQ(valueOf(record), "huge.wav");
    EXPECT_TRUE(tracksOf(0).empty());
    EXPECT_EQ(copiesInWorkingFolder(), 0);

    ASSERT_EQ(add({noise("fits.wav", 44100, 100)}), nullptr);
    m_handler->m_project.getSideRef(0).getMetadata().m_audio_sample_count.valueAccessor() = 2147483600;
    EXPECT_EQ(codeOf(add({noise("more.wav", 44100, 100)})), 58) << "the side's sum would pass 2^31 - 1";
    EXPECT_EQ(tracksOf(0).size(), 1u);
    m_handler->m_project.getSideRef(0).getMetadata().m_audio_sample_count.valueAccessor() = 100;

    // Their headers promise more samples than the files hold: the copy is made, reading fails. The message names
    // the file the user chose, not its copy.
    const auto truncatedWav = withMarkers("cut.wav", {{0, "A"}, {500, "B"}});
    const auto truncatedFlac = noise("cut.flac", 44100, 20000);
    m_interaction->answer = true;
    for (const auto& truncated : {truncatedWav, truncatedFlac})
    {
        const auto bytes = AudioTestFiles::bytesOf(truncated);
        AudioTestFiles::writeBytes(truncated, juce::MemoryBlock(bytes.getData(), bytes.getSize() * 3 / 5));
        record = add({truncated});
        EXPECT_EQ(codeOf(record), 51) << truncated.getFileName();
        EXPECT_EQ(valueOf(record), truncated.getFullPathName().toStdString());
        EXPECT_EQ(tracksOf(0).size(), 1u) << "no track of the failed file stays";
        EXPECT_EQ(copiesInWorkingFolder(), 1) << "the failed file's copy is gone";
    }
}

// WAV files written to a pipe carry a stand-in for their unknown data size: ffmpeg's 0xFFFFFFFF, lame's 0x7FFFFFFF.
// Each becomes a track of every frame it holds, as sox reads it, instead of being refused as holding fewer samples
// than it declares, and its track reads its copy, which is opened by content, to the end.
TEST_F(VxAddFileTest, AWavFileOfUnknownSizeWrittenToAPipeBecomesATrackOfAllItHolds)
{
    constexpr int length = 88200;
    const auto source = noise("source.wav", 44100, length);
    const auto ffmpegPiped = m_root.getChildFile("ffmpeg-piped.wav");
    const auto command = "ffmpeg -v error -nostdin -i '" + source.getFullPathName() + "' -f wav - | cat > '"
                         + ffmpegPiped.getFullPathName() + "'";
    ASSERT_EQ(AudioTestFiles::runTool({"sh", "-c", command}).exitCode, 0);
    const auto ffmpegBytes = AudioTestFiles::bytesOf(ffmpegPiped);
    ASSERT_EQ(juce::ByteOrder::littleEndianInt(static_cast<const char*>(ffmpegBytes.getData()) + 4), 0xffffffffu);
    const auto lamePiped = m_root.getChildFile("lame-piped.wav");
    ASSERT_NO_FATAL_FAILURE(AudioTestFiles::writeLameDecodedThroughAPipe(source, lamePiped));

    ASSERT_EQ(add({ffmpegPiped, lamePiped}), nullptr);
    const auto& tracks = m_handler->m_project.getSideRefConst(0).getTracks();
    ASSERT_EQ(tracks.size(), 2u);
    for (std::size_t index = 0; index < 2; ++index)
    {
        const auto& piped = index == 0 ? ffmpegPiped : lamePiped;
        SCOPED_TRACE(piped.getFileName());
        const auto bySox = AudioTestFiles::samplesBySox(piped);
        const auto frames = static_cast<int>(bySox.size() / 2);
        const auto title = piped.getFileNameWithoutExtension().toStdString();
        EXPECT_EQ(tracksOf(0)[index], (TrackSeen{title, 0, frames, frames}));
        const auto& read = tracks[index].getMasterAudio();
        ASSERT_EQ(read.getNumSamples(), frames);
        int mismatches = 0;
        for (int frame = 0; frame < frames; ++frame)
            for (int channel = 0; channel < 2; ++channel)
                mismatches += read.getSample(channel, frame) != bySox[static_cast<std::size_t>(2 * frame + channel)];
        EXPECT_EQ(mismatches, 0);
    }
    EXPECT_EQ(AudioTestFiles::samplesBySox(ffmpegPiped).size(), static_cast<std::size_t>(2 * length));
}

namespace
{
juce::MemoryBlock firstHalfOf(const juce::MemoryBlock& bytes)
{
    return juce::MemoryBlock(bytes.getData(), bytes.getSize() / 2);
}
} // namespace

// Compressed files that lost part of their data: an MP3 whose information frame counts more frames than the file
// holds, by one frame or more, and an Ogg stream cut inside a page, are refused as corrupt as a truncated WAV file
// is, and leave neither track nor copy. The whole files become tracks of the source's length, an Ogg stream whose
// last page lacks the end-of-stream flag too; an MP3 without the information frame has nothing to tell that it lost
// its end and is read as it is.
TEST_F(VxAddFileTest, CompressedFilesThatLostPartOfTheirDataAreRefusedAsCorrupt)
{
    constexpr int length = 132301;
    const auto sine = m_root.getChildFile("sine.wav");
    ASSERT_EQ(AudioTestFiles::runTool({"sox", "-D", "-r", "44100", "-n", "-c", "2", "-b", "16", sine.getFullPathName(),
                                       "synth", juce::String(length) + "s", "sine", "1000", "vol", "0.5"})
                  .exitCode,
              0);
    const auto encode = [&](const char* name, const juce::StringArray& options) {
        const auto mpeg = m_root.getChildFile(name);
        juce::StringArray arguments{"lame", "--quiet", "-b", "192"};
        arguments.addArray(options);
        arguments.addArray({sine.getFullPathName(), mpeg.getFullPathName()});
        EXPECT_EQ(AudioTestFiles::runTool(arguments).exitCode, 0);
        return AudioTestFiles::bytesOf(mpeg);
    };
    const auto mpeg = encode("whole.mp3", {"--add-id3v2", "--tt", "Sine"});
    const auto untagged = encode("untagged.mp3", {"-t"});
    const auto ogg = m_root.getChildFile("whole.ogg");
    AudioTestFiles::makeNoise(ogg, 44100, 2, 16, 40000, {}, "0.3");

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int samples; // 0: refused as corrupt
    };
    const std::vector<Case> cases{
        {"whole.mp3", mpeg, length},
        {"first-half.mp3", firstHalfOf(mpeg), 0},
        {"last-frame-lost.mp3", AudioTestFiles::withoutLastMpegFrames(mpeg, 1), 0},
        {"last-two-frames-lost.mp3", AudioTestFiles::withoutLastMpegFrames(mpeg, 2), 0},
        {"whole.ogg", AudioTestFiles::bytesOf(ogg), 40000},
        {"first-half.ogg", firstHalfOf(AudioTestFiles::bytesOf(ogg)), 0},
        {"without-end-flag.ogg", AudioTestFiles::withoutEndOfStreamFlag(AudioTestFiles::bytesOf(ogg)), 40000},
        {"first-half-untagged.mp3", firstHalfOf(untagged), -1},
    };
    for (const auto& [name, bytes, samples] : cases)
    {
        SCOPED_TRACE(name);
        const auto audio = m_root.getChildFile(juce::String("added-") + name);
        AudioTestFiles::writeBytes(audio, bytes);
        const auto tracksBefore = tracksOf(0).size();
        const auto copiesBefore = copiesInWorkingFolder();
        const auto record = add({audio});
        if (samples == 0)
        {
            EXPECT_EQ(codeOf(record), 51);
            EXPECT_EQ(tracksOf(0).size(), tracksBefore);
            EXPECT_EQ(copiesInWorkingFolder(), copiesBefore);
            continue;
        }
        ASSERT_EQ(record, nullptr);
        ASSERT_EQ(tracksOf(0).size(), tracksBefore + 1);
        const auto track = tracksOf(0).back();
        if (samples > 0)
            EXPECT_EQ(track.count, samples);
        EXPECT_GT(track.count, 0);
        EXPECT_EQ(track.samplesRead, track.count);
    }
}

// A FIFO named like an audio file blocked the add in the reader's open: anything but a regular file is refused at
// once, before anything is copied.
TEST_F(VxAddFileTest, AFifoIsRefusedAtOnceAndNothingIsCopied)
{
    Quorvin::Test::FifoWatchdog fifo(m_root.getChildFile("fifo.wav"), std::chrono::seconds(5));
    ASSERT_TRUE(fifo.wasCreated());
    const auto started = std::chrono::steady_clock::now();

    const auto record = add({fifo.getFile()});

    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(fifo.hasFired()) << "the add opened the FIFO and blocked";
    EXPECT_EQ(codeOf(record), 53);
    EXPECT_EQ(valueOf(record), fifo.getFile().getFullPathName().toStdString());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getAdditionalText(), "It is no regular file.");
    EXPECT_EQ(copiesInWorkingFolder(), 0);
    EXPECT_TRUE(tracksOf(0).empty());
    std::cout << "refused in " << took.count() << " s\n";
}

// A project holds a bounded number of tracks, so that every project Quorvin writes opens again: a file whose tracks
// would pass it is refused with nothing copied, and up to the bound every file is added.
TEST_F(VxAddFileTest, FilesAreAddedUpToTheMostTracksAProjectHoldsAndNoFurther)
{
    constexpr int most = VX::Data::VxProjectData::MaximumTrackCount;
    ASSERT_EQ(add({noise("first.wav", 44100)}), nullptr);
    auto& project = m_handler->m_project;
    project.addSide();
    const auto firstMaster = project.getSideRefConst(0).getTracks()[0].getMasterFilePath();
    for (int index = 1; index < most - 2; ++index)
        project.getSideRef(index % 2).addTrack(VX::Data::VxTrack(firstMaster, "Track", 0, 0));
    m_interaction->answer = true;
    const auto threeCues = withMarkers("three.wav", {{0, "Intro"}, {300, "Verse"}, {700, "Outro"}});

    auto record = add({threeCues}, 1);
    EXPECT_EQ(codeOf(record), 58);
    EXPECT_EQ(valueOf(record), "three.wav");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getAdditionalText(), "A project holds at most " + std::to_string(most) + " tracks.");
    EXPECT_EQ(copiesInWorkingFolder(), 1);
    EXPECT_EQ(project.getTrackCount(), most - 2);

    ASSERT_EQ(add({withMarkers("two.wav", {{0, "Intro"}, {500, "Outro"}})}, 1), nullptr);
    EXPECT_EQ(project.getTrackCount(), most);
    record = add({noise("beyond.wav", 44100)}, 0);
    EXPECT_EQ(codeOf(record), 58);
    EXPECT_EQ(valueOf(record), "beyond.wav");
    EXPECT_EQ(project.getTrackCount(), most);
    EXPECT_EQ(copiesInWorkingFolder(), 2);
}

namespace
{
// Counts how often files of a folder are opened (inotify), by name.
class FolderOpenCounter
{
public:
    explicit FolderOpenCounter(const juce::File& folder)
        : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_descriptor, 0);
        // The kernel merges an event into an identical one not yet read: the closes between the opens keep each.
        EXPECT_GE(inotify_add_watch(m_descriptor, folder.getFullPathName().toRawUTF8(), IN_OPEN | IN_CLOSE), 0);
    }
    ~FolderOpenCounter() { ::close(m_descriptor); }
    FolderOpenCounter(const FolderOpenCounter&) = delete;
    FolderOpenCounter& operator=(const FolderOpenCounter&) = delete;

    // The opens of the file since the last call (of any file: all are read and counted).
    int opensOf(const juce::String& name)
    {
        alignas(inotify_event) char buffer[65536];
        for (;;)
        {
            const auto length = ::read(m_descriptor, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (char* at = buffer; at < buffer + length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && (event->mask & IN_OPEN) != 0)
                    ++m_opens[event->name];
                at += sizeof(inotify_event) + event->len;
            }
        }
        return std::exchange(m_opens[name.toStdString()], 0);
    }

private:
    int m_descriptor;
    std::map<std::string, int> m_opens;
};
} // namespace

// A broadcast WAV file's cue points are all parsed whenever the file is opened: its marker tracks share one
// reader of the copy when the file is added and when its project opens again, rather than opening it once each.
TEST_F(VxAddFileTest, TheMarkerTracksOfAFileReadItsCopyThroughOneReader)
{
    constexpr int markerCount = 1000;
    constexpr int markerLength = 100;
    std::vector<std::pair<std::uint32_t, std::string>> cues;
    for (int index = 0; index < markerCount; ++index)
        cues.emplace_back(static_cast<std::uint32_t>(index * markerLength), "Mark" + std::to_string(index + 1));
    // A marker close to the end makes no track: the file runs a second past the last one.
    constexpr int length = markerCount * markerLength + 44100;
    const auto file = withMarkers("many.wav", cues, length);
    m_interaction->answer = true;

    std::optional<FolderOpenCounter> counter(std::in_place, files().getWorkingDirectory());
    ASSERT_EQ(add({file}), nullptr);
    const auto tracks = tracksOf(0);
    ASSERT_EQ(tracks.size(), static_cast<std::size_t>(markerCount));
    constexpr int lastStart = (markerCount - 1) * markerLength;
    EXPECT_EQ(tracks.back(), (TrackSeen{"Mark1000", lastStart, length - lastStart, length - lastStart}));
    const auto master = m_handler->m_project.getSideRefConst(0).getTracks()[0].getMasterFilePath();
    // The copy is written once and opened by one reader (its checks of the chunks and markers, then its stream).
    EXPECT_LE(counter->opensOf(master), 6);

    writeProjectFiles();
    const auto bundle = m_root.getChildFile("Many markers.quorvin");
    ASSERT_EQ(raisedBy([&] { files().saveProjectBundle(bundle, nullptr); }), nullptr);
    m_handler->m_project.getSideRef(0).removeAllTracks();
    files().resetWorkingDirectory();
    counter.emplace(files().getWorkingDirectory());
    ASSERT_EQ(raisedBy([&] { files().unzipProjectBundle(bundle); }), nullptr);
    const auto reopened = readProjectFiles();
    ASSERT_EQ(reopened, nullptr) << reopened->toString();
    EXPECT_EQ(tracksOf(0), tracks);
    EXPECT_LE(counter->opensOf(master), 6);
}
