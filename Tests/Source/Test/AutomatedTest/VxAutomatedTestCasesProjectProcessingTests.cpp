#include "TestCommandsFixture.h"

#include "../Utilities/TestDataRootGuard.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_ProjectProcessing.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Utilities/VxTestingDataSets.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::TestCommandsFixture;
using VX::ErrorHandling::ErrorCode;
using VX::Test::AutomatedTest::VxAutomatedTestCases_ProjectProcessing;
namespace TestData = VX::Test::Util::TestData;

// The project-processing group over the application's components, with the test data that CTest makes and a
// temporary folder of the test's own for the test projects.
class ProjectProcessingGroupTest : public TestCommandsFixture
{
protected:
    void SetUp() override
    {
        const char* testData = std::getenv("QUORVIN_TEST_DATA");
        if (testData == nullptr || !juce::File(testData).isDirectory())
            GTEST_SKIP() << "QUORVIN_TEST_DATA names no folder: run through CTest, which makes the test data";
        TestCommandsFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_root.emplace(testData);
        m_temporary = m_folder.getChildFile("temporary");
        ASSERT_TRUE(m_temporary.createDirectory());
        m_temporary_path = m_temporary.getFullPathName().toStdString();
        m_temp.emplace("TEMP", m_temporary_path.c_str());
        // Loads and grooves of real audio take longer than the fixture's commands.
        m_helper->setWaitBudget(60000);
    }

    void TearDown() override
    {
        m_temp.reset();
        m_root.reset();
        TestCommandsFixture::TearDown();
    }

    juce::Array<juce::File> projectFilesInTemporaryFolder() const
    {
        return m_temporary.findChildFiles(juce::File::findFilesAndDirectories, false, "*.quorvin");
    }

    std::optional<Quorvin::Test::TestDataRootGuard> m_root;
    juce::File m_temporary;
    std::string m_temporary_path;
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_temp;
};

// The texts in the order the captured lines hold them, each found after the one before.
::testing::AssertionResult linesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts)
{
    std::size_t from = 0;
    for (const auto& text : texts)
    {
        while (from < lines.size() && lines[from].find(text) == std::string::npos)
            ++from;
        if (from == lines.size())
            return ::testing::AssertionFailure() << "\"" << text << "\" missing or out of order";
        ++from;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ProjectProcessingGroupTest, EveryAnswerToTheSaveQuestionKeepsSavesOrDiscardsASixTrackProject)
{
    // Six tracks: a cancelled load keeps the count the project had before the question, not the data set's.
    ASSERT_EQ(TestData::music1234.m_file_names.size(), 6u);
    VxAutomatedTestCases_ProjectProcessing group;
    EXPECT_EQ(runOnTestThread([&] {
                  group.testProjectProcessingWithUnsavedProject(TestData::music1234, TestData::project48k24);
              }),
              ErrorCode::NotSet);

    const std::vector<std::string> phases{
        "Generic test: add files & state DiscLayout", "Generic test: add files & generate groove",
        "Generic test: load project without groove, state DiscLayout",
        "Generic test: load project with groove, state GrooveAnalysis"};
    std::vector<std::string> expected;
    for (const char* run :
         {"Generic test run: Project New, Save YES", "Generic test run: Project New, Save NO",
          "Generic test run: Project New, Save Cancel", "Generic test run: Project Load, Save YES",
          "Generic test run: Project Load, Save NO", "Generic test run: Project Load, Save Cancel"})
    {
        expected.emplace_back(run);
        expected.insert(expected.end(), phases.begin(), phases.end());
    }
    expected.emplace_back("De-Initialising for test "
                          "VX::Test::AutomatedTest::VxAutomatedTestCases_ProjectProcessing::"
                          "testProjectProcessingWithUnsavedProject");
    EXPECT_TRUE(linesInOrder(m_log.texts(), expected));
    EXPECT_EQ(linesContaining("Generic test run: "), 6u);
    EXPECT_EQ(linesContaining("Generic test: "), 24u);

    // Neither the test project nor the projects the phases made are left behind; the loaded one is kept.
    EXPECT_TRUE(projectFilesInTemporaryFolder().isEmpty()) << projectFilesInTemporaryFolder()[0].getFullPathName();
    EXPECT_TRUE(TestData::project48k24.getFirstFile().existsAsFile());
    EXPECT_EQ(m_mock->getSaveProjectAnswer(), 2);
}
} // namespace

namespace
{
TEST_F(ProjectProcessingGroupTest, TheOlderProjectFilesLoadFolderByFolderAndAnEmptyVersionAddsNoLoad)
{
    // A root of the test's own: two projects for the first and the last version, none for the middle one.
    const auto legacy = VX::Test::Util::VxTestingDataFiles::getProjectFilesByVersion().begin()->second;
    ASSERT_FALSE(legacy.isEmpty());
    const auto root = m_folder.getChildFile("versions");
    const auto projects = root.getChildFile("Quorvin/ProjectFiles");
    const std::vector<std::pair<const char*, const char*>> copies{
        {"v1.0.0", "Zulu_1.quorvin"}, {"v1.0.0", "Zulu_2.quorvin"}, {"v1.1.0", "Alpha_1.quorvin"},
        {"v1.1.0", "Alpha_2.quorvin"}};
    for (const auto& [version, name] : copies)
    {
        const auto target = projects.getChildFile(version).getChildFile(name);
        ASSERT_TRUE(target.getParentDirectory().createDirectory());
        ASSERT_TRUE(legacy[0].copyFileTo(target));
    }
    ASSERT_TRUE(projects.getChildFile("v1.0.1").createDirectory());
    const Quorvin::Test::TestDataRootGuard ownRoot(root.getFullPathName().toStdString());

    VxAutomatedTestCases_ProjectProcessing group;
    EXPECT_EQ(runOnTestThread([&] { group.testAllProjectFileVersions(); }), ErrorCode::NotSet);

    EXPECT_EQ(linesContaining(" : LoadProject"), 2 * copies.size()) << "a start and a done line per load";
    std::vector<std::string> loads;
    for (const auto& [version, name] : copies)
        loads.push_back(projects.getChildFile(version).getChildFile(name).getFullPathName().toStdString());
    EXPECT_TRUE(linesInOrder(m_log.texts(), loads));
}

TEST_F(ProjectProcessingGroupTest, TheLargeProjectIsSavedWithFourSidesAndLoadsAgain)
{
    VxAutomatedTestCases_ProjectProcessing group;
    EXPECT_EQ(runOnTestThread([&] { group.testProjectProcessingLargeProjects(TestData::oneShort); }),
              ErrorCode::NotSet);

    const auto project = m_temporary.getChildFile("TestProject.quorvin");
    ASSERT_TRUE(project.existsAsFile());
    juce::ChildProcess python;
    ASSERT_TRUE(python.start(juce::StringArray{
        "python3", "-c",
        "import json, sys, zipfile\n"
        "sides = json.loads(zipfile.ZipFile(sys.argv[1]).read('data.json'))['sides']\n"
        "print(len(sides), *[len(side['tracks']) for side in sides])\n",
        project.getFullPathName()}));
    const auto output = python.readAllProcessOutput().trim();
    ASSERT_TRUE(python.waitForProcessToFinish(30000));
    EXPECT_EQ(python.getExitCode(), 0u);
    const auto files = std::to_string(TestData::oneSideFull96k.m_file_names.size());
    EXPECT_EQ(output.toStdString(), "4 " + files + " " + files + " " + files + " " + files);
}
} // namespace

namespace
{
TEST_F(ProjectProcessingGroupTest, AnEmptyListOfDataSetsRunsNoTestCase)
{
    auto parameters = std::make_shared<VX::Test::AutomatedTest::VxTestExecutionParameters>(
        VX::Test::AutomatedTest::TestType::CustomTest);
    parameters->m_test_data_sets.clear();
    VxAutomatedTestCases_ProjectProcessing group;
    EXPECT_EQ(runOnTestThread([&] { group.runTestCases(parameters); }), ErrorCode::NotSet);
    EXPECT_EQ(linesContaining("Initialising for test "), 0u);
}
} // namespace
