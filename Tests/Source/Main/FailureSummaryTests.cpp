// The failure summary that every test binary prints at its end: fed the events of a run of repeats, and at the
// end of a real binary whose test fails in every repeat.

#include "Support/FailureSummary.h"
#include "Support/XWindowTool.h"

#include <gmock/gmock.h>

#include <string>

namespace
{
using Quorvin::Test::FailureSummary;
using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

// The file and line are fixed, which is why the expected texts below can name Checked.cpp:42.
testing::TestPartResult result(testing::TestPartResult::Type type, const char* message)
{
    return testing::TestPartResult(type, "Checked.cpp", 42, message);
}

// The listener's methods are called by hand in the framework's order, so failures can be fed in
// without failing this test.
TEST(FailureSummaryTest, ListsTheFailuresOfEveryRepeatWithTheirTestPlaceAndFirstLine)
{
    FailureSummary summary;
    const auto& unitTest = *testing::UnitTest::GetInstance();
    const auto& thisTest = *unitTest.current_test_info();
    summary.OnTestIterationStart(unitTest, 0);
    summary.OnTestStart(thisTest);
    summary.OnTestPartResult(result(testing::TestPartResult::kSuccess, "fine"));
    summary.OnTestPartResult(result(testing::TestPartResult::kSkip, "skipped"));
    // The text after the line break must not reach the summary.
    summary.OnTestPartResult(result(testing::TestPartResult::kNonFatalFailure, "the window still shows\nlog lines"));
    summary.OnTestEnd(thisTest);
    summary.OnTestIterationStart(unitTest, 1);
    // Comes after OnTestEnd with no new OnTestStart, hence "(outside a test)"; its 400 characters
    // are cut to 300 and an ellipsis.
    summary.OnTestPartResult(result(testing::TestPartResult::kFatalFailure, std::string(400, 'x').c_str()));
    // Starting another repeat must keep the lines collected so far.
    summary.OnTestIterationStart(unitTest, 2);

    ASSERT_EQ(summary.lines().size(), 2u);
    EXPECT_EQ(summary.lines()[0], "FailureSummaryTest.ListsTheFailuresOfEveryRepeatWithTheirTestPlaceAndFirstLine"
                                  " (repeat 1) at Checked.cpp:42: the window still shows");
    EXPECT_EQ(summary.lines()[1], "(outside a test) (repeat 2) at Checked.cpp:42: " + std::string(300, 'x') + "…");
    EXPECT_THAT(summary.text(), testing::StartsWith("Failed checks of all repeats (2):\n  FailureSummaryTest."));

    // Without a failure even the heading is left out.
    FailureSummary quiet;
    quiet.OnTestStart(thisTest);
    quiet.OnTestPartResult(result(testing::TestPartResult::kSuccess, "fine"));
    EXPECT_EQ(quiet.text(), "");
}

// Through the framework's own reporting, which holds its lock while the listeners hear of a failure.
TEST(FailureSummaryTest, ABinaryWhoseTestFailsInEveryRepeatEndsWithTheSummaryOfAll)
{
    // timeout ends a probe that hangs after 60 seconds.
    const auto run = Quorvin::Test::runTool({"timeout", "60", FAILURE_SUMMARY_PROBE_PATH, "--gtest_repeat=2"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // MatchesRegex has to match the whole output, so nothing may follow the last summary line.
    EXPECT_THAT(run.output,
                MatchesRegex("(.|\n)*Failed checks of all repeats \\(2\\):\n"
                             "  FailureSummaryProbe\\.FailsInEveryRepeat \\(repeat 1\\) at [^\n]*FailureSummaryProbe\\.cpp:[0-9]+: "
                             "Expected equality of these values:\n"
                             "  FailureSummaryProbe\\.FailsInEveryRepeat \\(repeat 2\\) at [^\n]*\n"));
}
} // namespace
