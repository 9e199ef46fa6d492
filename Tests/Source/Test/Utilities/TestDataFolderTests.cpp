/*
 * Checks the generated test data that the automated tests work with. The audio files are measured
 * with the tools soxi, sox and flac and compared with a table of expected properties. The project
 * bundles, current and older ones, are unpacked and read through the project file handler, then
 * compared by title, sides, tracks and sample counts. The fixture points the data sets at the
 * folder named by an environment variable, skips its tests if there is none, and restores the
 * project's sample rate afterwards.
 */
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/FileHandlers/ProjectFileHandlerFixture.h"
#include "TestDataRootGuard.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Test/Utilities/VxTestingDataSets.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using VX::Test::Util::VxTestingDataFiles;
namespace TestData = VX::Test::Util::TestData;

namespace
{
// The folder that scripts/make-test-data made; CTest names it.
std::string generatedTestDataFolder()
{
    const char* folder = std::getenv("QUORVIN_TEST_DATA");
    // getenv gives null for an unset variable, from which no std::string may be built. The empty
    // string stands for both cases.
    return folder != nullptr ? folder : "";
}

// What sox reports of an audio file.
struct SoxInfo
{
    // Stays -1 until a tool has run, so an unfilled result cannot pass for a successful one.
    int exitCode = -1;
    std::map<std::string, std::string> fields;
    std::string output;
};

SoxInfo soxInfoOf(const juce::File& file)
{
    const auto result = AudioTestFiles::runTool({"soxi", file.getFullPathName()});
    SoxInfo info;
    info.exitCode = result.exitCode;
    info.output = result.output;
    // Splits at the first colon only, so "Sample Rate    : 48000" gives the key "Sample Rate" with
    // "48000", and a duration such as 00:00:05.00 keeps its own colons. Lines without a colon are
    // passed over.
    for (const auto& line : juce::StringArray::fromLines(juce::String(result.output)))
        if (line.contains(":"))
            info.fields[line.upToFirstOccurrenceOf(":", false, false).trim().toStdString()] =
                line.fromFirstOccurrenceOf(":", false, false).trim().toStdString();
    return info;
}

// A figure of "sox <file> -n <effects> stat", such as "Maximum amplitude".
double soxStatOf(const juce::File& file, const juce::StringArray& effects, const juce::String& figure)
{
    // With -n sox writes no audio. The effects come before stat, so the figures describe the
    // signal after them.
    juce::StringArray arguments{"sox", file.getFullPathName(), "-n"};
    arguments.addArray(effects);
    arguments.add("stat");
    const auto result = AudioTestFiles::runTool(arguments);
    // The first line that starts with the figure counts. sox prints these figures on its error
    // stream, so the tool's output has to include that.
    for (const auto& line : juce::StringArray::fromLines(juce::String(result.output)))
        if (line.startsWith(figure))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
    // A missing figure fails the test at once, and the -1.0 is only there to return something.
    ADD_FAILURE() << figure << " missing: " << result.output;
    return -1.0;
}

enum class Spectrum
{
    NotChecked,
    Native,    // content above 22 kHz
    Upsampled  // nothing above 22 kHz
};

// One row of the table. The set is only pointed to, and its files are looked up when the row is
// checked.
struct ExpectedAudio
{
    const VxTestingDataFiles* set;
    int rate;
    const char* encoding;  // soxi's "Sample Encoding"
    Spectrum spectrum;
};

class TestDataFolderTest : public Quorvin::Test::ProjectFileHandlerFixture
{
protected:
    void SetUp() override
    {
        // The skip leaves SetUp before anything is changed, so neither the root nor the base
        // fixture is set up in that case.
        if (generatedTestDataFolder().empty())
            GTEST_SKIP() << "QUORVIN_TEST_DATA names no folder: run through CTest, which makes the test data";
        m_root.emplace(generatedTestDataFolder());
        // Read before the base SetUp, and before a project is loaded, so that TearDown can put
        // back the rate from before the test.
        m_previous_rate = VX::Lifecycle::getProjectSampleRate();
        ProjectFileHandlerFixture::SetUp();
    }

    void TearDown() override
    {
        // TearDown also runs after a skip. An empty m_root tells that SetUp went no further, so
        // there is nothing to undo.
        if (!m_root)
            return;
        ProjectFileHandlerFixture::TearDown();
        // A rate that is not positive means that none was set before, and that is restored by
        // clearing it, not by setting the value.
        if (m_previous_rate > 0.0)
            VX::Lifecycle::setProjectSampleRate(m_previous_rate);
        else
            VX::Lifecycle::clearProjectSampleRate();
        // The guard goes last: it was made before the base fixture was set up, so it has to
        // outlast it.
        m_root.reset();
    }

    // Unpacks the bundle into a fresh working folder and reads it as the application loads a project.
    ErrorDataPtr load(const juce::File& bundle)
    {
        return raisedBy([&] {
            // The tests load several bundles one after another, and files left from the last one
            // could otherwise be taken for part of the next.
            files().resetWorkingDirectory();
            files().unzipProjectBundle(bundle);
            // The lock is created without locking and then tried, so a project held elsewhere
            // shows up as a failure and not as an endless wait. It stays held until the lambda
            // ends, and so over the whole reading.
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
            ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
            VX::ThreadPool::VxJobControlObject job(nullptr, VX::Util::VxUuid::createRandom(),
                                                   VX::ThreadPool::LoadProject);
            files().readProjectFile(job);
        });
    }

    std::vector<std::vector<std::string>> trackTitles() const
    {
        std::vector<std::vector<std::string>> sides;
        for (const auto& side : m_handler->m_project.getSides())
        {
            // A side gets its list before its tracks are read, so a side without tracks still
            // appears, as an empty list.
            sides.emplace_back();
            for (const auto& track : side.getTracks())
                sides.back().push_back(track.getTitle().toStdString());
        }
        return sides;
    }

    static std::string describe(const ErrorDataPtr& record)
    {
        // Null is handled first, because the other branch reads from the record.
        return record == nullptr ? std::string("no error")
                                 : std::to_string(codeOf(record)) + " " + record->getAdditionalText() + " " +
                                       valueOf(record);
    }

    std::optional<Quorvin::Test::TestDataRootGuard> m_root;
    double m_previous_rate = -1.0;
};
} // namespace

TEST_F(TestDataFolderTest, EveryFileOfEverySetHasTheAudioPropertiesOfItsRow)
{
    constexpr const char* int24 = "24-bit Signed Integer PCM";
    constexpr const char* float32 = "32-bit Floating Point PCM";
    constexpr const char* flac24 = "24-bit FLAC";
    const ExpectedAudio rows[] = {
        {&TestData::tones48k24, 48000, int24, Spectrum::NotChecked},
        {&TestData::labelA192k24, 192000, flac24, Spectrum::Native},
        {&TestData::upsampled96k24, 96000, int24, Spectrum::Upsampled},
        {&TestData::labelB96k24, 96000, flac24, Spectrum::Native},
        {&TestData::stems96k24, 96000, int24, Spectrum::Native},
        {&TestData::music1234, 48000, int24, Spectrum::NotChecked},
        {&TestData::clip44k32, 44100, float32, Spectrum::NotChecked},
        {&TestData::labelC88k24, 88200, flac24, Spectrum::Native},
        {&TestData::music96k32, 96000, float32, Spectrum::Upsampled},
        {&TestData::music1234TwentyFourTracks, 48000, int24, Spectrum::NotChecked},
        {&TestData::oneShort, 48000, int24, Spectrum::NotChecked},
        {&TestData::oneSideFull96k, 96000, int24, Spectrum::Upsampled},
    };
    // The table has one row more than musicList has sets. A set added to the list without a row
    // here fails at this line.
    ASSERT_EQ(std::size(rows), TestData::musicList.size() + 1);
    std::map<std::string, bool> checked;
    for (const auto& row : rows)
    {
        for (const auto& file : row.set->getFiles())
        {
            const auto where = row.set->m_title + ": " + file.getFullPathName().toStdString();
            ASSERT_TRUE(file.existsAsFile()) << where;
            // Sets may share files, and the tools are slow, so a path is measured only once.
            // Looking up a new path in the map adds it as false. A shared file is therefore
            // compared with the first row that names it.
            if (checked[file.getFullPathName().toStdString()])
                continue;
            checked[file.getFullPathName().toStdString()] = true;
            auto info = soxInfoOf(file);
            ASSERT_EQ(info.exitCode, 0) << where << "\n" << info.output;
            EXPECT_EQ(info.fields["Sample Rate"], std::to_string(row.rate)) << where;
            EXPECT_EQ(info.fields["Channels"], "2") << where;
            EXPECT_EQ(info.fields["Sample Encoding"], row.encoding) << where;
            // The extension has to follow from the encoding: "24-bit FLAC" asks for .flac, both
            // PCM encodings for .wav.
            EXPECT_EQ(file.getFileExtension(), juce::String(row.encoding).endsWith("FLAC") ? ".flac" : ".wav") << where;
            // Traced for "00:00:05.00 = 240000 samples": the part before the equals sign is
            // 00:00:05.00, and what follows its last colon is 05.00, so 5.0 is compared with 1.0.
            EXPECT_GE(juce::String(info.fields["Duration"]).upToFirstOccurrenceOf("=", false, false).trim()
                          .fromLastOccurrenceOf(":", false, false).getDoubleValue(),
                      1.0)
                << where;
            if (row.spectrum != Spectrum::NotChecked)
            {
                // The sinc effect with 23k lets only the range above 23 kHz through, so the level
                // left over tells real high content from upsampled material. The figure's name
                // needs the same spacing as in sox's output, as the line is matched by its start.
                const auto above22k = soxStatOf(file, {"sinc", "23k"}, "RMS     amplitude");
                if (row.spectrum == Spectrum::Native)
                    EXPECT_GT(above22k, 0.005) << where << ": content above 22 kHz";
                else
                    EXPECT_LT(above22k, 0.001) << where << ": made at 44.1 kHz";
            }
            if (file.hasFileExtension("flac"))
            {
                // The -t option decodes the file without writing it, so damage in the audio data
                // is found that the header would not show.
                const auto test = AudioTestFiles::runTool({"flac", "-t", "-s", file.getFullPathName()});
                EXPECT_EQ(test.exitCode, 0) << where << "\n" << test.output;
            }
        }
    }

    const auto files = TestData::clip44k32.getFiles();
    // The first file is the unclipped one and must stay below full scale, as a contrast to the
    // second.
    EXPECT_LT(soxStatOf(files[0], {}, "Maximum amplitude"), 0.9);
    // The peak may lie on either side of zero. With a maximum of 0.98 and a minimum of -1.0,
    // negating the minimum gives 1.0 as the peak.
    const auto clippedPeak = std::max(soxStatOf(files[1], {}, "Maximum amplitude"),
                                      -soxStatOf(files[1], {}, "Minimum amplitude"));
    EXPECT_EQ(clippedPeak, 1.0) << "the clipped copy peaks at full scale";
}

TEST_F(TestDataFolderTest, TheProjectBundlesLoadWithTheirSidesAndTracks)
{
    // Holds a bundle, the titles expected on its sides, and the set whose first file must be as
    // long as the bundle's first track.
    struct Case
    {
        const VxTestingDataFiles* set;
        std::vector<std::vector<std::string>> titles;
        const VxTestingDataFiles* source;
    };
    const Case cases[] = {
        {&TestData::project44k32, {{"Clip"}, {"Clip (clipped)"}}, &TestData::clip44k32},
        {&TestData::project48k24,
         {{"01_One", "02_Two", "03_Three"}, {"04_Four", "05_Five", "06_Six"}},
         &TestData::music1234},
        {&TestData::project88k24, {{"01_North"}, {"02_South"}}, &TestData::labelC88k24},
        {&TestData::project96k24, {{"Bass", "Keys"}, {"Drums"}}, &TestData::stems96k24},
    };
    // Fails as soon as projectList gains or loses a set without the table following.
    ASSERT_EQ(std::size(cases), TestData::projectList.size());
    for (const auto& testCase : cases)
    {
        const auto bundle = testCase.set->getFirstFile();
        const auto record = load(bundle);
        ASSERT_EQ(record, nullptr) << testCase.set->m_title << ": " << describe(record);
        EXPECT_EQ(m_handler->m_project.getMetadata().m_project_title.get(), testCase.set->m_title);
        EXPECT_EQ(trackTitles(), testCase.titles) << testCase.set->m_title;

        // With -s soxi prints just the length in samples, so the output can be read as a number
        // directly.
        const auto sourceLength =
            juce::String(AudioTestFiles::runTool({"soxi", "-s", testCase.source->getFirstFile().getFullPathName()})
                             .output)
                .getIntValue();
        const auto& first = m_handler->m_project.getSideRefConst(0).getTrackRefConst(0);
        // Unreadable output would be read as 0 and would then match a track without audio, so zero
        // is ruled out first.
        EXPECT_GT(sourceLength, 0);
        EXPECT_EQ(first.getSampleCount(), sourceLength) << testCase.set->m_title;
        // The sample count kept for the track and the audio held for it are checked separately, as
        // the count could be right without the audio being there.
        EXPECT_EQ(first.getMasterAudio().getNumSamples(), sourceLength) << testCase.set->m_title;
    }
}

TEST_F(TestDataFolderTest, EachOlderVersionFolderHoldsAProjectThatLoads)
{
    const auto byVersion = VxTestingDataFiles::getProjectFilesByVersion();
    ASSERT_EQ(byVersion.size(), 3u);
    for (const auto& [folder, projects] : byVersion)
    {
        // Exactly one project per folder is required, since only the first is loaded and a second
        // would go unnoticed.
        ASSERT_EQ(projects.size(), 1) << folder;
        // The version is what follows the last "/v" of the folder, so a folder ending in /v7 gives
        // 7 and the expected title "Legacy 7".
        const auto version = juce::String(folder).fromLastOccurrenceOf("/v", false, false);
        const auto record = load(projects.getFirst());
        ASSERT_EQ(record, nullptr) << folder << ": " << describe(record);
        EXPECT_EQ(m_handler->m_project.getMetadata().m_project_title.get(), ("Legacy " + version).toStdString());
        EXPECT_EQ(trackTitles(), (std::vector<std::vector<std::string>>{{"One", "Two"}, {"Three"}})) << folder;
        // Loading starts from a fresh working folder, so a config.json found here could not be
        // left over from another project.
        EXPECT_FALSE(files().getWorkingDirectory().getChildFile("config.json").exists())
            << folder << ": read by the older format's reader";
    }
}
