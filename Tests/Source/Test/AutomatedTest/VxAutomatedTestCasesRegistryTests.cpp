/*
 * Checks how the registry turns a test type into a list of group objects, and how the command-line
 * run turns two text values into execution parameters and data sets. The registry test creates
 * groups and suites and then queries them by type. The parser tests walk tables of input texts: a
 * refused text must give a null pointer or an empty optional, and the contents are compared for
 * accepted texts alone.
 */
#include "AutomatedTestRunFixture.h"

#include "Test/AutomatedTest/VxAutomatedTestCasesRegistry.h"
#include "Test/AutomatedTest/VxCommandLineTestRun.h"
#include "Test/Utilities/VxTestingDataSets.h"

namespace
{
using Quorvin::Test::AutomatedRun::AutomatedTestRunTest;
using Quorvin::Test::AutomatedRun::TestCasesId;
using Quorvin::Test::AutomatedRun::TestType;
using Quorvin::Test::AutomatedRun::VxTestExecutionParameters;
using VX::Test::AutomatedTest::VxAutomatedTestCasesRegistry;
using VX::Test::AutomatedTest::VxCommandLineTestRun;

using AutomatedTestCasesRegistryTest = AutomatedTestRunTest;

TEST_F(AutomatedTestCasesRegistryTest, TheApplicationsGroupsAreNamedAfterTheirIdsAndFormTheSuites)
{
    VxAutomatedTestCasesRegistry registry;
    registry.createTestCases();
    registry.createTestSuites();

    const auto allTests = registry.getScheduledTestCases(VxTestExecutionParameters(TestType::AllTests));
    // Fatal, because the check further down indexes element 6 of this list.
    ASSERT_EQ(allTests.size(), 11u);
    std::vector<std::string> names;
    for (const auto& group : allTests)
        names.push_back(group->getName());
    // The comparison covers the order too, and FunctionalityTest has to stay at index 6 for the
    // identity check below.
    EXPECT_EQ(names, (std::vector<std::string>{"TrackProcessing", "ProjectProcessing", "GrooveProcessing",
                                               "ErrorHandling", "Settings", "Playback", "FunctionalityTest",
                                               "Internal", "Presets", "Custom", "Dialogs"}));
    for (const auto& group : allTests)
        EXPECT_EQ(VX::Test::AutomatedTest::getTestCasesIdName(group->getTestCasesId()), group->getName());

    const auto functionality = registry.getScheduledTestCases(VxTestExecutionParameters(TestType::FunctionalityTest));
    ASSERT_EQ(functionality.size(), 1u);
    // This compares the pointers, so a suite that built a second, equal group would fail here.
    EXPECT_EQ(functionality[0], allTests[6]) << "one group object per id";
    EXPECT_TRUE(registry.getScheduledTestCases(VxTestExecutionParameters(TestType::Unknown)).empty());
    // No group was put into these parameters, so a custom run has nothing to schedule.
    EXPECT_TRUE(registry.getScheduledTestCases(VxTestExecutionParameters(TestType::CustomTest)).empty());
}

TEST(VxCommandLineTestRunTest, TheEnvironmentValueNamesASuiteOrGroupsAndAnUnknownNameNothing)
{
    struct Row
    {
        // The type and groups of a row are compared only if the text is known; in refused rows
        // they are fillers.
        const char* value;
        bool known;
        TestType type;
        std::vector<TestCasesId> groups;
    };
    // Blanks around a name are dropped, and listed groups keep the order of the text. Case
    // matters, so "presets" is refused, and one empty item, as in "Presets,,Dialogs", refuses the
    // whole text instead of being skipped.
    const std::vector<Row> rows{
        {"AllTests", true, TestType::AllTests, {}},
        {" FunctionalityTest ", true, TestType::FunctionalityTest, {}},
        {"Presets", true, TestType::CustomTest, {TestCasesId::Presets}},
        {"Internal, Dialogs,Presets", true, TestType::CustomTest,
         {TestCasesId::Internal, TestCasesId::Dialogs, TestCasesId::Presets}},
        {"InternalTests", false, TestType::Unknown, {}},
        {"Unknown", false, TestType::Unknown, {}},
        {"Presets,,Dialogs", false, TestType::Unknown, {}},
        {"presets", false, TestType::Unknown, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.value);
        const auto parameters = VxCommandLineTestRun::makeParameters(row.value);
        ASSERT_EQ(parameters != nullptr, row.known);
        // A refused text gave a null pointer, which the checks below would dereference.
        if (!row.known)
            continue;
        EXPECT_EQ(parameters->m_test_type, row.type);
        EXPECT_EQ(parameters->m_test_cases, row.groups);
        EXPECT_TRUE(parameters->m_started_from_command_line);
        EXPECT_FALSE(parameters->m_debug_break);
        EXPECT_FALSE(parameters->m_show_progress_bar);
        EXPECT_FALSE(parameters->m_loop_mode);
        EXPECT_EQ(parameters->m_test_data_sets.size(), 1u) << "the default data set";
    }
}
TEST(VxCommandLineTestRunTest, TheDataSetValueNamesMusicSetsByTitleOrPositionAndAnUnknownOneNothing)
{
    namespace TestData = VX::Test::Util::TestData;
    struct Row
    {
        const char* value;
        bool known;
        std::vector<std::string> titles;
    };
    // Positions count from 1: "11,1" gives oneShort and then tones48k24, while 0 and 12 lie just
    // outside the range. An empty or blank text falls back to the set at position 1. A title has
    // to match in full, so "1234 48/24" is refused although a longer title starts that way.
    const std::vector<Row> rows{
        {"", true, {TestData::tones48k24.m_title}},
        {"  ", true, {TestData::tones48k24.m_title}},
        {"10", true, {TestData::music1234TwentyFourTracks.m_title}},
        {" 1234 48/24 (wav) ,2", true, {TestData::music1234.m_title, TestData::labelA192k24.m_title}},
        {"11,1", true, {TestData::oneShort.m_title, TestData::tones48k24.m_title}},
        {"0", false, {}},
        {"12", false, {}},
        {"-1", false, {}},
        {"1,,2", false, {}},
        {"all", false, {}},
        {"One side full 96k", false, {}},
        {"1234 48/24", false, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.value);
        const auto sets = VxCommandLineTestRun::makeDataSets(row.value);
        ASSERT_EQ(sets.has_value(), row.known);
        if (!row.known)
            continue;
        std::vector<std::string> titles;
        for (const auto& set : *sets)
            titles.push_back(set.m_title);
        EXPECT_EQ(titles, row.titles);
    }

    // The word for the whole list is trimmed but keeps its case: " All " is accepted here, while
    // "all" is refused in the table above.
    const auto all = VxCommandLineTestRun::makeDataSets(" All ");
    ASSERT_TRUE(all.has_value());
    // Equal sizes are required first, because the loop uses one index for both lists.
    ASSERT_EQ(all->size(), TestData::musicList.size());
    for (std::size_t position = 0; position < all->size(); ++position)
        EXPECT_EQ((*all)[position].getFilePaths(), TestData::musicList[position].getFilePaths());
}
} // namespace
