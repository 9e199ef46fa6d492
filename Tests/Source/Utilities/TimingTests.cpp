#include "Utilities/VxDurationTimer.h"
#include "Utilities/VxStopwatch.h"

#include "Support/LogCapture.h"

#include <gmock/gmock.h>

using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::MatchesRegex;

namespace
{
struct ManualClock
{
    static inline std::int64_t now = 0;
    static std::int64_t nowNanoseconds() { return now; }
};

using Stopwatch = VX::Util::VxBasicStopwatch<ManualClock>;
using DurationTimer = VX::Util::VxBasicDurationTimer<ManualClock>;

std::string padded(const std::string& name)
{
    return name + std::string(40 - name.size(), ' ');
}

class TimingTest : public testing::Test
{
protected:
    void SetUp() override { ManualClock::now = 1'000'000'000; }

    LogCapture m_capture;
};
} // namespace

TEST_F(TimingTest, StopwatchReportsWholeMillisecondsAndShares)
{
    Stopwatch stopwatch("Layout");
    ManualClock::now += 1'500'000;
    stopwatch.addPoint("Prepare");
    ManualClock::now += 3'400'000;
    stopwatch.addPoint("A point whose name is longer than forty characters");
    stopwatch.logPoints();

    EXPECT_THAT(m_capture.messages(),
                ElementsAre(EndsWith("Layout, Point: " + padded("Start") + "     0 ms /  0 %"),
                            EndsWith("Layout, Point: " + padded("Prepare") + "     1 ms / 25 %"),
                            EndsWith("Layout, Point: A point whose name is longer than forty characters"
                                     "     3 ms / 75 %"),
                            EndsWith("Layout, Duration      4 ms")));
}

TEST_F(TimingTest, StopwatchWithOnlyItsStartPoint)
{
    Stopwatch stopwatch("Empty");
    stopwatch.logPoints();
    EXPECT_THAT(m_capture.messages(),
                ElementsAre(MatchesRegex(".*Empty, Point: " + padded("Start") + "     0 ms / -?nan %"),
                            EndsWith("Empty, Duration      0 ms")));
}

TEST_F(TimingTest, StopwatchPointsAtTheSameTimeShowTheFirstName)
{
    Stopwatch stopwatch("Same");
    ManualClock::now += 2'000'000;
    stopwatch.addPoint("First");
    stopwatch.addPoint("Second");
    ManualClock::now += 999'999;
    stopwatch.addPoint("Third");
    stopwatch.logPoints();

    EXPECT_THAT(m_capture.messages(),
                ElementsAre(EndsWith(padded("Start") + "     0 ms /  0 %"),
                            EndsWith(padded("First") + "     2 ms / 100 %"),
                            EndsWith(padded("First") + "     0 ms /  0 %"),
                            EndsWith(padded("Third") + "     0 ms /  0 %"), EndsWith("Same, Duration      2 ms")));
}

TEST_F(TimingTest, DurationTimerRunsUntilStopped)
{
    DurationTimer timer(ManualClock::now, 0, true);
    ManualClock::now += 1'234'567'890;
    EXPECT_FLOAT_EQ(timer.getElapsedSeconds(), 1.234f);
    ManualClock::now += 500'000'000;
    EXPECT_FLOAT_EQ(timer.getElapsedSeconds(), 1.734f);

    timer.stop();
    ManualClock::now += 7'000'000'000;
    EXPECT_FLOAT_EQ(timer.getElapsedSeconds(), 1.734f);
    timer.log("Processing time:");
    timer.log("Processing time:");
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("Processing time:1.734"), EndsWith("Processing time:1.734")));
}

TEST_F(TimingTest, DurationTimerLogsOnDestructionUnlessSilent)
{
    {
        DurationTimer silent(ManualClock::now, 0, true);
        ManualClock::now += 3'000'000'000;
    }
    EXPECT_THAT(m_capture.messages(), IsEmpty());

    {
        DurationTimer timer;
        ManualClock::now += 2'500'000'000;
    }
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("[     Clock] Duration: 2.5")));
}

TEST_F(TimingTest, SteadyClockTimerMeasuresForwards)
{
    VX::Util::VxDurationTimer timer(VX::Util::VxSteadyClock::nowNanoseconds(), 0, true);
    EXPECT_GE(timer.getElapsedSeconds(), 0.0f);
    timer.stop();
    EXPECT_GE(timer.m_stop, timer.m_start);
}
