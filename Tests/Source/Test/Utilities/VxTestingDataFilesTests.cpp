/*
 * Checks how a named set of test files turns into full paths: the root folder, the base folder of
 * the set's kind, the set folder and the file name are joined in that order. The root is
 * process-wide, so the tests that depend on it set it through a guard and get the earlier one back
 * at their end. Further tests cover the error codes raised once the handlers are up, the lookup of
 * the root through the configuration and the listing of real files below a temporary root. The
 * last test pins the contents and order of the predefined tables.
 */
#include "TestDataRootGuard.h"

#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Test/Utilities/VxTestingDataSets.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

using Quorvin::Test::TestDataRootGuard;
using VX::Test::Util::VxTestingDataFiles;
namespace TestData = VX::Test::Util::TestData;
using testing::ElementsAre;

namespace
{
// The code of the error the action raised; 0 when it raised none.
int testDataErrorCodeOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        // Only a VxError is turned into a number; an exception of another type passes through and
        // fails the calling test.
        return static_cast<int>(error.getErrorData()->getErrorCode());
    }
    return 0;
}

// Plain strings let ElementsAre compare the files and print readable paths on a mismatch.
std::vector<std::string> pathsOf(const juce::Array<juce::File>& files)
{
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.getFullPathName().toStdString());
    return paths;
}

constexpr int automatedTestFailed = 451;
} // namespace

TEST(VxTestingDataFiles, JoinPathSkipsEmptyPartsAndDropsOneTrailingSlashOfEach)
{
    struct Case
    {
        std::string first, second, third, expected;
    };
    // A part counts as empty before its slash is dropped: "/" followed by "data" becomes "" plus
    // "/data", while an empty first part adds no separator at all. Only one slash goes, so
    // "root//" keeps its other one and gives "root//file". A backslash is an ordinary character
    // here and stays in front of the added slash.
    const Case cases[] = {
        {"D:/Data/", "Audio/!TestTracks", "", "D:/Data/Audio/!TestTracks"},
        {"D:/Data", "", "Project_48_24.quorvin", "D:/Data/Project_48_24.quorvin"},
        {"", "Music/48k/1234", "01_One.wav", "Music/48k/1234/01_One.wav"},
        {"", "", "", ""},
        {"/", "", "", ""},
        {"/", "data", "", "/data"},
        {"root//", "file", "", "root//file"},
        {"root\\", "file", "", "root\\/file"},
        {"a/", "b/", "c/", "a/b/c"},
        {"/abs/root", "sub/", "", "/abs/root/sub"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(VxTestingDataFiles::joinPath(testCase.first, testCase.second, testCase.third), testCase.expected)
            << '"' << testCase.first << "\" \"" << testCase.second << "\" \"" << testCase.third << '"';
}

TEST(VxTestingDataFiles, FilePathsJoinTheKindsBaseFolderTheSetFolderAndEachFileName)
{
    {
        // The root ends in a slash here and has none in the next block, yet both give "D:/Data/"
        // once in the result. A file name may itself contain a subfolder, as "sub/02_Two.wav"
        // does.
        TestDataRootGuard root("D:/Data/");
        const VxTestingDataFiles music("1234 48/24 (wav)", VxTestingDataFiles::AudioTestTracks, "Music/48k/1234",
                                       {"01_One.wav", "sub/02_Two.wav"});
        EXPECT_EQ(music.getBaseFolder(), "D:/Data/Audio/!TestTracks");
        EXPECT_THAT(music.getFilePaths(), ElementsAre("D:/Data/Audio/!TestTracks/Music/48k/1234/01_One.wav",
                                                      "D:/Data/Audio/!TestTracks/Music/48k/1234/sub/02_Two.wav"));
    }
    {
        TestDataRootGuard root("D:/Data");
        EXPECT_THAT(TestData::project48k24.getFilePaths(),
                    ElementsAre("D:/Data/Quorvin/ProjectFiles/Project_48_24.quorvin"))
            << "an empty set folder drops out";
        EXPECT_EQ(VxTestingDataFiles::getProjectFilesFolder(), "D:/Data/Quorvin/ProjectFiles");
    }
    {
        // Root and base folder are both empty here, so the path begins with the set folder and
        // stays relative.
        TestDataRootGuard root("");
        const VxTestingDataFiles rootSet("root", VxTestingDataFiles::TestDataRoot, "folder", {"a.wav", "b.wav"});
        EXPECT_THAT(rootSet.getFilePaths(), ElementsAre("folder/a.wav", "folder/b.wav")) << "no leading slash";
    }
    {
        // The juce::File checks use a root that is absolute on this platform, since a File holds a
        // full path. The set folder's trailing slash in "Music/" must not show up twice.
        TestDataRootGuard root("/data/");
        const VxTestingDataFiles set("set", VxTestingDataFiles::AudioTestTracks, "Music/", {"x.wav", "y/z.wav"});
        EXPECT_THAT(pathsOf(set.getFiles()),
                    ElementsAre("/data/Audio/!TestTracks/Music/x.wav", "/data/Audio/!TestTracks/Music/y/z.wav"));
        EXPECT_EQ(set.getFirstFile(), juce::File("/data/Audio/!TestTracks/Music/x.wav"));
        EXPECT_THAT(VxTestingDataFiles::getProjectVersionFolders(),
                    ElementsAre("/data/Quorvin/ProjectFiles/v1.0.0", "/data/Quorvin/ProjectFiles/v1.0.1",
                                "/data/Quorvin/ProjectFiles/v1.1.0"));
    }
}

TEST(VxTestingDataFiles, AnUnknownKindOrAnEmptyFileListFailsTheTestOnceErrorsAreHandled)
{
    TestDataRootGuard root("/data");
    // The sets are built while no error handler exists. That matters for the one with the empty
    // list: its check sits in the constructor, so after errors.create() the same construction
    // raises, as the temporary further down shows.
    const VxTestingDataFiles unknown("unknown", 3, "folder", {"a.wav"});
    EXPECT_EQ(unknown.getBaseFolder(), "") << "before the error handler is up a failed check has no effect";
    EXPECT_THAT(unknown.getFilePaths(), ElementsAre("folder/a.wav"));
    const VxTestingDataFiles empty("empty", VxTestingDataFiles::AudioTestTracks, "folder", {});
    EXPECT_TRUE(empty.getFilePaths().empty());

    Quorvin::Test::LogCapture log;
    // The message handler encloses the error handler's life: it is created first and destroyed
    // last. The checks between are EXPECTs, which carry on after a failure, so both destroy calls
    // are still reached.
    VX::Lifecycle::VxComponent_MessageHandler messages;
    VX::Lifecycle::VxComponent_ErrorHandler errors;
    messages.create();
    errors.create();
    // The set already exists, so the code can only come from the call itself. The path and file
    // getters raise the same one, as they need the base folder too.
    EXPECT_EQ(testDataErrorCodeOf([&] { unknown.getBaseFolder(); }), automatedTestFailed);
    EXPECT_EQ(testDataErrorCodeOf([&] { unknown.getFilePaths(); }), automatedTestFailed);
    EXPECT_EQ(testDataErrorCodeOf([&] { unknown.getFirstFile(); }), automatedTestFailed);
    EXPECT_EQ(testDataErrorCodeOf([] { VxTestingDataFiles("empty", 1, "folder", {}); }), automatedTestFailed);
    // Counterparts that must stay silent: the kinds 0 and 2 with one file each are accepted, which
    // shows that the errors above come from the kind 3 and the empty list.
    EXPECT_EQ(testDataErrorCodeOf([] { VxTestingDataFiles("kind 0", 0, "", {"a"}).getFilePaths(); }), 0);
    EXPECT_EQ(testDataErrorCodeOf([] { VxTestingDataFiles("kind 2", 2, "", {"a"}).getFilePaths(); }), 0);
    errors.destroy();
    messages.destroy();
}

TEST(VxTestingDataFiles, TheRootComesFromTheConfigurationAndIsAskedForAgainWhileEmpty)
{
    // Starts from an empty root, because a root that is already set would be returned without
    // asking the configuration. The guard also removes the values this test leaves behind.
    TestDataRootGuard root("");
    // createTempFile only picks an unused name; the folder has to be created separately.
    const auto folder = juce::File::createTempFile("test-data-root");
    ASSERT_TRUE(folder.createDirectory());
    Quorvin::Test::LogCapture log;

    EXPECT_EQ(VxTestingDataFiles::getTestDataFolder(), "") << "no configuration yet";
    {
        // The variable is declared before the configuration, so it is set before create() and
        // outlives destroy(). An empty value leaves the root empty, which is why the next block
        // can still find one.
        Quorvin::Test::ScopedEnvironmentValue environment("QUORVIN_TEST_DATA", "");
        VX::Lifecycle::VxComponent_ConfigManager config;
        config.create();
        EXPECT_EQ(VxTestingDataFiles::getTestDataFolder(), "");
        config.destroy();
    }
    {
        Quorvin::Test::ScopedEnvironmentValue environment("QUORVIN_TEST_DATA",
                                                          folder.getFullPathName().toRawUTF8());
        VX::Lifecycle::VxComponent_ConfigManager config;
        config.create();
        EXPECT_EQ(VxTestingDataFiles::getTestDataFolder(), folder.getFullPathName().toStdString());
        config.destroy();
    }
    EXPECT_EQ(VxTestingDataFiles::getTestDataFolder(), folder.getFullPathName().toStdString())
        << "kept once found, without the configuration";
    // The capture began before the first lookup, so this also covers the lookup made without any
    // configuration.
    EXPECT_TRUE(log.messages().empty()) << "the configuration always holds the key";

    // An explicitly set root replaces the one found through the configuration.
    VxTestingDataFiles::setTestDataFolder("/chosen");
    EXPECT_EQ(VxTestingDataFiles::getProjectFilesFolder(), "/chosen/Quorvin/ProjectFiles");
    folder.deleteRecursively();
}

TEST(VxTestingDataFiles, ProjectFilesByVersionListEachVersionFolderInVersionOrderWithItsFilesByName)
{
    const auto root = juce::File::createTempFile("test-data-versions");
    const auto projects = root.getChildFile("Quorvin/ProjectFiles");
    // The names are created out of order, so a sorted result cannot come from the order of
    // creation. v1.0.1 gets no folder on purpose, and create() makes the missing parent folders of
    // the others.
    for (const auto* name : {"v1.1.0/b.quorvin", "v1.1.0/a.quorvin", "v1.1.0/.hidden", "v1.1.0/c.quorvin",
                             "v1.0.0/z.quorvin", "v1.0.0/sub/deeper.quorvin"})
        ASSERT_TRUE(projects.getChildFile(name).create().wasOk()) << name;
    TestDataRootGuard rootGuard(root.getFullPathName().toStdString());

    const auto byVersion = VxTestingDataFiles::getProjectFilesByVersion();

    std::vector<std::string> folders;
    std::vector<std::vector<std::string>> names;
    for (const auto& [folder, files] : byVersion)
    {
        // Folders and file names are gathered side by side, so entry n of names belongs to entry n
        // of folders. Names are taken relative to their folder; a file found too deep would appear
        // as "sub/deeper.quorvin".
        folders.push_back(folder);
        names.emplace_back();
        for (const auto& file : files)
            names.back().push_back(file.getRelativePathFrom(juce::File(folder)).toStdString());
    }
    const auto base = projects.getFullPathName().toStdString();
    EXPECT_THAT(folders, ElementsAre(base + "/v1.0.0", base + "/v1.0.1", base + "/v1.1.0"));
    EXPECT_THAT(names, ElementsAre(ElementsAre("z.quorvin"), ElementsAre(),
                                   ElementsAre(".hidden", "a.quorvin", "b.quorvin", "c.quorvin")))
        << "files only, hidden ones included, not below subfolders; a missing folder holds none";
    root.deleteRecursively();
}

TEST(VxTestingDataFiles, TheTablesHoldTheMusicAndProjectSetsInTheirListOrder)
{
    std::vector<std::string> titles;
    for (const auto& set : TestData::musicList)
    {
        titles.push_back(set.m_title);
        EXPECT_EQ(set.m_kind, VxTestingDataFiles::AudioTestTracks) << set.m_title;
    }
    EXPECT_THAT(titles, ElementsAre("Tones 48/24 (wav)", "Label A 192/24 (flac)", "Sweeps 96/24 (wav)",
                                    "Label B 96/24 (flac)", "Stems 96/24 (wav)", "1234 48/24 (wav)",
                                    "Clip 44.1/32 (wav)", "Label C 88.2/24 (flac)", "Music 96/32 (wav)",
                                    "1234 (24 Tracks) 48/24 (wav)", "One (short) 48/24 (wav)"));
    // One count per title, in the same order: index 5 is "1234 48/24 (wav)" with 6 files, index 9
    // its 24 track variant. A set added to the table needs an entry in both lists.
    const std::vector<std::size_t> counts{1, 1, 3, 3, 3, 6, 2, 2, 2, 24, 1};
    for (std::size_t index = 0; index < counts.size(); ++index)
        EXPECT_EQ(TestData::musicList[index].m_file_names.size(), counts[index]) << titles[index];

    const auto& six = TestData::music1234.m_file_names;
    EXPECT_THAT(six, ElementsAre("01_One.wav", "02_Two.wav", "03_Three.wav", "04_Four.wav", "05_Five.wav",
                                 "06_Six.wav"));
    const auto& twentyFour = TestData::music1234TwentyFourTracks.m_file_names;
    // The 24 tracks are the six files repeated four times: index 6 is "01_One.wav" again and index
    // 23 is "06_Six.wav".
    for (std::size_t index = 0; index < twentyFour.size(); ++index)
        EXPECT_EQ(twentyFour[index], six[index % six.size()]) << index;
    EXPECT_THAT(TestData::oneShort.m_file_names, ElementsAre("01_One.wav"));
    EXPECT_EQ(TestData::oneShort.m_folder, TestData::music1234.m_folder);
    // This set exists on its own; its title is not among those of musicList above.
    EXPECT_EQ(TestData::oneSideFull96k.m_title, "One side full 96k");

    std::vector<std::string> projectTitles;
    for (const auto& set : TestData::projectList)
    {
        projectTitles.push_back(set.m_title);
        EXPECT_EQ(set.m_kind, VxTestingDataFiles::ProjectFiles);
        // With an empty set folder the project files lie directly in the project files folder.
        EXPECT_EQ(set.m_folder, "");
    }
    EXPECT_THAT(projectTitles, ElementsAre("Project 44/32", "Project 48/24", "Project 88/24", "Project 96/24"));
    EXPECT_THAT(TestData::project48k24.m_file_names, ElementsAre("Project_48_24.quorvin"));
    EXPECT_THAT(TestData::projectFileVersions, ElementsAre("v1.0.0", "v1.0.1", "v1.1.0"));
}
