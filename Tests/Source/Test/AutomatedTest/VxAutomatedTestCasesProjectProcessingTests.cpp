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

// The group with its single runs in reach.
class ProjectProcessingGroupProbe : public VxAutomatedTestCases_ProjectProcessing
{
public:
    using VxAutomatedTestCases_ProjectProcessing::actionLoadProjectCancel;
    using VxAutomatedTestCases_ProjectProcessing::actionNewProjectCancel;
    using VxAutomatedTestCases_ProjectProcessing::runGenericTest;
};

TEST_F(ProjectProcessingGroupTest, ACancelledSaveQuestionKeepsTheTracksOfEveryPhaseOfASixFileSet)
{
    // Six files: the projects of the load phases hold one track, not as many as the data set has files.
    ASSERT_EQ(TestData::music1234.m_file_names.size(), 6u);
    const auto projectToLoad = TestData::project48k24.getFirstFile();
    ProjectProcessingGroupProbe group;
    EXPECT_EQ(runOnTestThread([&] {
                  group.runGenericTest(TestData::music1234, TestData::project48k24, 0,
                                       [&](const juce::File& file, bool onlyCreatedBySave) {
                                           group.actionNewProjectCancel(file, onlyCreatedBySave);
                                       });
                  group.runGenericTest(TestData::music1234, TestData::project48k24, 0,
                                       [&](const juce::File& file, bool onlyCreatedBySave) {
                                           group.actionLoadProjectCancel(file, onlyCreatedBySave, projectToLoad);
                                       });
              }),
              ErrorCode::NotSet);

    const std::vector<std::string> phases{
        "Generic test: add files & state DiscLayout", "Generic test: add files & generate groove",
        "Generic test: load project without groove, state DiscLayout",
        "Generic test: load project with groove, state GrooveAnalysis"};
    std::vector<std::string> expected(phases);
    expected.insert(expected.end(), phases.begin(), phases.end());
    EXPECT_TRUE(linesInOrder(m_log.texts(), expected));
    EXPECT_EQ(linesContaining("Generic test: "), 8u);
    EXPECT_EQ(linesContaining("User responds whether current project should be saved : Cancel"), 8u);

    // The projects the load phases made are gone, the one the question was about is kept, and the answer is
    // the mock's default again.
    const auto left = projectFilesInTemporaryFolder();
    EXPECT_TRUE(left.isEmpty()) << left[0].getFullPathName();
    EXPECT_TRUE(projectToLoad.existsAsFile());
    EXPECT_EQ(m_mock->getSaveProjectAnswer(), 2);
    EXPECT_EQ(m_helper->getNumFilesOfAllSides(), 0);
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
