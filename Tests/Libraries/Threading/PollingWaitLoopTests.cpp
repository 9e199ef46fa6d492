/*
 * Tests a loop that asks its condition before each round and runs an optional action while it
 * holds. It logs one line before and one after, built from the given source location, and
 * LogCapture collects them.
 */
#include "Support/LogCapture.h"
#include "Threading/PollingWaitLoop.h"

#include <gmock/gmock.h>

using Ostrel::Lib::Threading::PollingWaitLoop;
using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::EndsWith;

TEST(PollingWaitLoop, FalseConditionLogsBothLinesAndNeverRunsTheAction)
{
    LogCapture capture;
    int actions = 0;
    PollingWaitLoop loop(SourceLocationInfo("Waiter.cpp", 12, "VX::Waiter::waitForJobs"), [] { return false; }, 200);
    loop.run([&] { ++actions; });
    EXPECT_EQ(actions, 0);
    // Only the ends are compared, since each message starts with the id of the logging thread.
    EXPECT_THAT(capture.messages(), ElementsAre(EndsWith("[   General] VX::Waiter::waitForJobs():12: Before while loop"),
                                                EndsWith("[   General] VX::Waiter::waitForJobs():12: After while loop")));
}

TEST(PollingWaitLoop, RunsTheActionOncePerPollWhileTheConditionHolds)
{
    LogCapture capture;
    int remaining = 3;
    int actions = 0;
    // The condition sees 3, 2 and 1 as true and stops at 0, which makes three actions.
    PollingWaitLoop loop(SourceLocationInfo("Waiter.cpp", 7, "f"), [&] { return remaining-- > 0; }, 1);
    loop.run([&] { ++actions; });
    EXPECT_EQ(actions, 3);

    remaining = 2;
    PollingWaitLoop withoutAction(SourceLocationInfo("Waiter.cpp", 7, "f"), [&] { return remaining-- > 0; }, 0);
    withoutAction.run();
    // Sees 2 and 1, then stops at 0, and that last check still decrements to -1.
    EXPECT_EQ(remaining, -1);
    EXPECT_EQ(capture.messages().size(), 4u);
}
