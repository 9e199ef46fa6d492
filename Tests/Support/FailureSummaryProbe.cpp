// A test binary whose one test fails in every repeat, with the failure summary listening as in every test binary:
// the tests of the summary run it and read its end.

#include "Support/FailureSummary.h"

#include <gtest/gtest.h>

TEST(FailureSummaryProbe, FailsInEveryRepeat)
{
    EXPECT_EQ(1 + 1, 3) << "planted failure";
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new Quorvin::Test::FailureSummary());
    return RUN_ALL_TESTS();
}
