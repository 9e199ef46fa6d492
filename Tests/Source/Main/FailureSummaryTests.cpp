// The failure summary that every test binary prints at its end, fed the events of a run of two repeats.

#include "Support/FailureSummary.h"

#include <gmock/gmock.h>

namespace
{
using Quorvin::Test::FailureSummary;
using testing::HasSubstr;
using testing::Not;

testing::TestPartResult result(testing::TestPartResult::Type type, const char* message)
{
    return testing::TestPartResult(type, "Checked.cpp", 42, message);
}

TEST(FailureSummaryTest, ListsTheFailuresOfAnEarlierRepeatWithTheirPlaceAndFirstLineAtTheEnd)
{
    FailureSummary summary;
    const auto& unitTest = *testing::UnitTest::GetInstance();
    summary.OnTestIterationStart(unitTest, 0);
    summary.OnTestPartResult(result(testing::TestPartResult::kSuccess, "fine"));
    summary.OnTestPartResult(result(testing::TestPartResult::kNonFatalFailure, "the window still shows\nlog lines"));
    summary.OnTestIterationStart(unitTest, 1);
    summary.OnTestPartResult(result(testing::TestPartResult::kFatalFailure, std::string(400, 'x').c_str()));
    summary.OnTestIterationStart(unitTest, 2);

    ASSERT_EQ(summary.lines().size(), 2u);
    EXPECT_EQ(summary.lines()[0], "FailureSummaryTest.ListsTheFailuresOfAnEarlierRepeatWithTheirPlaceAndFirstLineAtTheEnd"
                                  " (repeat 1) at Checked.cpp:42: the window still shows");
    EXPECT_THAT(summary.lines()[1], HasSubstr("(repeat 2) at Checked.cpp:42: " + std::string(300, 'x') + "…"));
    EXPECT_THAT(summary.lines()[1], Not(HasSubstr(std::string(301, 'x'))));
    EXPECT_THAT(summary.text(), testing::StartsWith("Failed checks of all repeats (2):\n  FailureSummaryTest."));
}

TEST(FailureSummaryTest, SaysNothingWhenEveryCheckPassed)
{
    FailureSummary summary;
    summary.OnTestIterationStart(*testing::UnitTest::GetInstance(), 0);
    summary.OnTestPartResult(result(testing::TestPartResult::kSuccess, "fine"));
    summary.OnTestPartResult(result(testing::TestPartResult::kSkip, "skipped"));
    EXPECT_TRUE(summary.lines().empty());
    EXPECT_EQ(summary.text(), "");
}
} // namespace
