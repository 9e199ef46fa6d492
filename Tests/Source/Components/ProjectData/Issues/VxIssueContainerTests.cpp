/*
 * Tests how analysis issues are stored per parameter and handed out filtered and sorted. Issues
 * are appended straight to the container's map, and the getters then return copies picked by
 * filter and ordered by start sample or weight. The tests identify issues by their start samples,
 * which makes the expected order readable as a list of numbers. Further tests cover the value
 * pools of a single issue, the silence of the getters towards notification clients, and the
 * failure for a parameter that has no list.
 */
#include "Components/ProjectData/Issues/VxIssueContainer.h"
#include "Source/Components/ProjectData/Typewrapper/ChangeNotificationFixture.h"
#include "Support/LogCapture.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <vector>

using namespace VX::Data;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
// The start sample also serves as the issue's identity in the expectations, so keep it distinct
// within a test.
struct IssueSpec
{
    int startSample;
    double weight;
    VxIssueLevel level;
};

// Appends issues the way the groove analysis does: silently, through the map.
void appendIssues(VxIssueContainer& container, VxAnalysisParameter parameter, const std::vector<IssueSpec>& specs)
{
    for (const auto& spec : specs)
    {
        VxIssue issue;
        issue.m_analysis_parameter.set(parameter, 0, 0);
        issue.m_start_sample.set(spec.startSample, 0, 0);
        issue.m_issue_weight.set(spec.weight, 0, 0);
        // The result of set() is not checked here. Pass only levels the pool accepts: Info, for
        // example, would be refused and leave the issue at Undefined.
        issue.m_issue_level.set(spec.level, 0, 0);
        // at() relies on the list created with the container and throws for a parameter without
        // one, where operator[] would quietly add a new list.
        container.getIssueMap().at(parameter).push_back(issue);
    }
}

// Keeps the order of the list, so the result can be compared with ElementsAre.
std::vector<int> startSamplesOf(const VxIssueList& issues)
{
    std::vector<int> samples;
    for (const auto& issue : issues)
        samples.push_back(issue.m_start_sample.get());
    return samples;
}

constexpr auto Warning = VxIssueLevel::Warning;
constexpr auto Error = VxIssueLevel::Error;
constexpr auto Undefined = VxIssueLevel::Undefined;
// Neither Timestamp nor Relevance. The getters leave the stored order alone for it, which shows
// the effect of a filter without any sorting.
const auto KeepOrder = static_cast<VxIssueSorting>(7);

class VxIssueContainerTest : public testing::Test
{
protected:
    // A member, so it is built before the test body creates issues and containers and is destroyed
    // after them.
    Quorvin::Test::ScopedItemGroupHandler m_groups;
};
} // namespace

TEST_F(VxIssueContainerTest, ANewIssueNamesVelocityAndItsPoolsRefuseOtherValues)
{
    VxIssue issue;
    EXPECT_EQ(issue.m_analysis_parameter.get(), VxAnalysisParameter::Velocity);
    EXPECT_EQ(issue.m_analysis_parameter.getDefaultValue(), VxAnalysisParameter::Velocity);
    EXPECT_EQ(issue.m_issue_level.get(), VxIssueLevel::Undefined);
    EXPECT_EQ(issue.m_issue_fix.get(), VxIssueFix::Undefined);

    // Velocity comes last on purpose: it is the value that must still be there after the refused
    // one below.
    for (const auto parameter : {VxAnalysisParameter::Width, VxAnalysisParameter::Depth, VxAnalysisParameter::Land,
                                 VxAnalysisParameter::Velocity})
        EXPECT_TRUE(issue.m_analysis_parameter.set(parameter, 0, 0)) << static_cast<int>(parameter);
    EXPECT_FALSE(issue.m_analysis_parameter.set(static_cast<VxAnalysisParameter>(4), 0, 0));
    EXPECT_EQ(issue.m_analysis_parameter.get(), VxAnalysisParameter::Velocity);

    EXPECT_TRUE(issue.m_issue_level.set(Warning, 0, 0));
    // Info and Notice are levels of the enumeration but not in the pool of an issue, so the
    // earlier Warning stays.
    EXPECT_FALSE(issue.m_issue_level.set(VxIssueLevel::Info, 0, 0));
    EXPECT_FALSE(issue.m_issue_level.set(VxIssueLevel::Notice, 0, 0));
    EXPECT_EQ(issue.m_issue_level.get(), Warning);
    EXPECT_TRUE(issue.m_issue_fix.set(VxIssueFix::IncreaseLand, 0, 0));
}

TEST_F(VxIssueContainerTest, ANewContainerHoldsFourEmptyLists)
{
    const VxIssueContainer container;
    // The four lists exist from the start, which is why issues can be appended through at()
    // without creating a list first.
    EXPECT_EQ(container.getIssueMap().size(), 4u);
    for (const auto parameter : {VxAnalysisParameter::Width, VxAnalysisParameter::Depth, VxAnalysisParameter::Land,
                                 VxAnalysisParameter::Velocity})
        EXPECT_TRUE(container.getIssues(parameter, VxIssueSorting::Timestamp, VxIssueFilter::WarningsAndErrors).empty());
    EXPECT_EQ(container.getIssueCount(), 0u);
    EXPECT_TRUE(container.getAllIssues(VxIssueSorting::Relevance, VxIssueFilter::ErrorsOnly).empty());
}

TEST_F(VxIssueContainerTest, FilteringKeepsTheStoredOrderAndSortingOrdersByStartOrWeight)
{
    VxIssueContainer container;
    // The values make the orders differ: stored 300, 100, 200, 50; by start 50, 100, 200, 300; by
    // falling weight 100 (2.0), 50 (1.5), 200 (1.0), 300 (0.5).
    appendIssues(container, VxAnalysisParameter::Width,
                 {{300, 0.5, Warning}, {100, 2.0, Error}, {200, 1.0, Undefined}, {50, 1.5, Error}});

    struct Case
    {
        VxIssueSorting sorting;
        VxIssueFilter filter;
        std::vector<int> expectedStarts;
    };
    // The Undefined issue at 200 shows that WarningsAndErrors does not check the level: it stays
    // there but drops out under ErrorsOnly and WarningsOnly. The unlisted filter value 9 lets
    // everything through as well.
    const std::vector<Case> cases{
        {VxIssueSorting::Timestamp, VxIssueFilter::WarningsAndErrors, {50, 100, 200, 300}},
        {VxIssueSorting::Relevance, VxIssueFilter::WarningsAndErrors, {100, 50, 200, 300}},
        {KeepOrder, VxIssueFilter::WarningsAndErrors, {300, 100, 200, 50}},
        {KeepOrder, VxIssueFilter::ErrorsOnly, {100, 50}},
        {KeepOrder, VxIssueFilter::WarningsOnly, {300}},
        {VxIssueSorting::Timestamp, VxIssueFilter::ErrorsOnly, {50, 100}},
        {VxIssueSorting::Relevance, static_cast<VxIssueFilter>(9), {100, 50, 200, 300}},
    };
    for (const auto& testCase : cases)
        EXPECT_THAT(startSamplesOf(container.getIssues(VxAnalysisParameter::Width, testCase.sorting, testCase.filter)),
                    ElementsAreArray(testCase.expectedStarts))
            << "sorting " << static_cast<int>(testCase.sorting) << ", filter " << static_cast<int>(testCase.filter);

    EXPECT_THAT(startSamplesOf(container.getIssueMap().at(VxAnalysisParameter::Width)), ElementsAre(300, 100, 200, 50))
        << "the stored list is untouched";
    EXPECT_EQ(container.getIssueCount(), 4u);
}

TEST_F(VxIssueContainerTest, AllIssuesComeVelocityWidthDepthLandEachPartSortedByItself)
{
    VxIssueContainer container;
    // The lists are filled in another order than they are returned, so the result cannot simply
    // follow the order of appending.
    appendIssues(container, VxAnalysisParameter::Land, {{4, 0, Error}, {3, 0, Error}});
    appendIssues(container, VxAnalysisParameter::Width, {{20, 0, Warning}, {10, 0, Warning}});
    appendIssues(container, VxAnalysisParameter::Depth, {{30, 0, Warning}});
    appendIssues(container, VxAnalysisParameter::Velocity, {{900, 0, Warning}, {800, 0, Error}});

    // Sorting happens within each parameter and never across them: Velocity leads with 800 and
    // 900, while Land's 3 and 4 come last although they are the smallest starts.
    EXPECT_THAT(startSamplesOf(container.getAllIssues(VxIssueSorting::Timestamp, VxIssueFilter::WarningsAndErrors)),
                ElementsAre(800, 900, 10, 20, 30, 3, 4));
    // Width and Depth hold only warnings, so they add nothing and leave no gap.
    EXPECT_THAT(startSamplesOf(container.getAllIssues(VxIssueSorting::Timestamp, VxIssueFilter::ErrorsOnly)),
                ElementsAre(800, 3, 4));
    EXPECT_EQ(container.getIssueCount(), 7u);
}

TEST_F(VxIssueContainerTest, FilteringAndSortingChangeNoItemAndNotifyNobody)
{
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher dispatcher;
    dispatcher.create();
    VxIssueContainer container;
    appendIssues(container, VxAnalysisParameter::Depth, {{3, 1.0, Warning}, {1, 3.0, Error}, {2, 2.0, Warning}});
    {
        // Built after the issues were appended, and in its own block so that it is gone before the
        // dispatcher is destroyed.
        Quorvin::Test::RecordingClient client;
        const auto sorted = container.getIssues(VxAnalysisParameter::Depth, VxIssueSorting::Timestamp,
                                                VxIssueFilter::WarningsAndErrors);
        EXPECT_THAT(startSamplesOf(sorted), ElementsAre(1, 2, 3));
        container.getAllIssues(VxIssueSorting::Relevance, VxIssueFilter::WarningsOnly);
        EXPECT_TRUE(client.records().empty());

        auto copy = sorted;
        // Proves that the client is listening at all; without this one record, the empty list
        // above would show nothing.
        copy.front().m_start_sample.assign(99);
        EXPECT_EQ(client.records().size(), 1u) << "the client hears changes made outside the getters";
        // Index 1 is the stored issue with start 1, the one whose copy was first in the sorted
        // list and has just become 99.
        EXPECT_EQ(container.getIssueMap().at(VxAnalysisParameter::Depth)[1].m_start_sample.get(), 1)
            << "the copies are independent of the stored issues";
    }
    dispatcher.destroy();
}

TEST_F(VxIssueContainerTest, AnUnknownParameterIsReportedAndFailsOutOfRange)
{
    // Must be in place before the call, because the failed expression is logged on the way to the
    // exception.
    Quorvin::Test::LogCapture log;
    const VxIssueContainer container;
    // The value 5 has no list. The lookup reports it and then throws, instead of returning an
    // empty list that would look like a parameter without issues.
    EXPECT_THROW(container.getIssues(static_cast<VxAnalysisParameter>(5), VxIssueSorting::Timestamp,
                                     VxIssueFilter::WarningsAndErrors),
                 std::out_of_range);
    EXPECT_TRUE(log.contains("Expression failed     : m_issues.find(parameter) != m_issues.end()"));
    EXPECT_TRUE(log.contains("VX::Data::VxIssueContainer::getIssues()"));
}
