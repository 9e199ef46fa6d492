/*
 * Checks the texts and figures that the stopwatch and the duration timer produce, by running them
 * on a clock that moves only when a test adds nanoseconds to it. The fixture sets that clock to
 * one second and holds the log capture, so a test advances the time, lets the object log and
 * compares the captured messages in order. One test uses the real steady clock and therefore
 * checks only that time doesn't run backwards.
 */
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
// The value is static, because the templates take the clock as a type and not as an object. It
// therefore outlives a test and has to be reset by the fixture.
struct ManualClock
{
    static inline std::int64_t now = 0;
    static std::int64_t nowNanoseconds() { return now; }
};

using Stopwatch = VX::Util::VxBasicStopwatch<ManualClock>;
using DurationTimer = VX::Util::VxBasicDurationTimer<ManualClock>;

// Fills a name up to the 40 columns of the name field. A name may have at most 40 characters: the
// subtraction is unsigned, so 41 would wrap round to a huge count.
std::string padded(const std::string& name)
{
    return name + std::string(40 - name.size(), ' ');
}

class TimingTest : public testing::Test
{
protected:
    // The start lies above zero because the tests pass 0 as the stop time, and a stop before the
    // start means that the timer is running.
    void SetUp() override { ManualClock::now = 1'000'000'000; }

    LogCapture m_capture;
};
} // namespace

TEST_F(TimingTest, StopwatchReportsWholeMillisecondsAndShares)
{
    // Intervals are cut to whole milliseconds before the shares are taken: 1.5 ms and 3.4 ms
    // become 1 and 3, which gives 25 % and 75 %, where the raw times would give about 31 % and 69
    // %.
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
    // Without an interval the share is 0/0, a floating-point NaN. Its printed sign differs between
    // platforms, so the pattern accepts both.
    Stopwatch stopwatch("Empty");
    stopwatch.logPoints();
    EXPECT_THAT(m_capture.messages(),
                ElementsAre(MatchesRegex(".*Empty, Point: " + padded("Start") + "     0 ms / -?nan %"),
                            EndsWith("Empty, Duration      0 ms")));
}

TEST_F(TimingTest, StopwatchPointsAtTheSameTimeShowTheFirstName)
{
    // Second has the same time as First, so its row repeats that name. The last 999,999 ns count
    // as 0 ms, which leaves the total at 2 ms.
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
    // Digits below a millisecond are dropped: 1,234,567,890 ns read as 1.234 s, not 1.235 s.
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
        // The inner braces end the timer's life before the capture is read, since the log entry
        // would come from the destructor.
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

TEST_F(TimingTest, DurationTimerTruncatesToItsResolution)
{
    using SecondsTimer = VX::Util::VxBasicDurationTimer<ManualClock, VX::Util::VxDurationResolution::Seconds>;
    DurationTimer milliseconds(ManualClock::now, 0, true);
    SecondsTimer seconds(ManualClock::now, 0, true);
    // One nanosecond short of 1.5 s, then exactly 1.5 s: the seconds timer reads 1 both times, so
    // it doesn't round up at the half.
    ManualClock::now += 1'499'999'999;
    EXPECT_FLOAT_EQ(milliseconds.getElapsedSeconds(), 1.499f);
    EXPECT_EQ(seconds.getElapsedSeconds(), 1.0f);
    ManualClock::now += 1;
    EXPECT_EQ(seconds.getElapsedSeconds(), 1.0f);
    ManualClock::now += 500'000'000;
    EXPECT_EQ(seconds.getElapsedSeconds(), 2.0f);

    seconds.stop();
    seconds.log("Duration: ");
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("[     Clock] Duration: 2")));
}

TEST_F(TimingTest, DurationTimerStartedAgainRunsUntilStoppedAgain)
{
    DurationTimer timer(ManualClock::now, 0, true);
    ManualClock::now += 2'000'000'000;
    timer.stop();
    ManualClock::now += 1'000'000'000;
    // The stop was taken at 3 s and the new start is 4 s, so the old stop no longer counts.
    timer.m_start = ManualClock::now;
    ManualClock::now += 250'000'000;
    EXPECT_FLOAT_EQ(timer.getElapsedSeconds(), 0.25f) << "the old stop lies before the new start";
    ManualClock::now += 250'000'000;
    EXPECT_FLOAT_EQ(timer.getElapsedSeconds(), 0.5f);
}

TEST_F(TimingTest, StopwatchReportLinesUpItsTotalWithTheIntervals)
{
    Stopwatch stopwatch("Create Layout");
    ManualClock::now += 20'000'000;
    stopwatch.addPoint("Layout");
    ManualClock::now += 30'000'000;
    stopwatch.addPoint("end");
    stopwatch.report();

    // Both prefixes fill 47 columns after the stopwatch's name: "Point: " has 7 plus 40 for the
    // name, "Duration " has 9 plus 38 spaces.
    EXPECT_THAT(m_capture.messages(),
                ElementsAre(EndsWith("[     Clock] Create Layout, Point: " + padded("Start") + "     0 ms /  0 %"),
                            EndsWith("Create Layout, Point: " + padded("Layout") + "    20 ms / 40 %"),
                            EndsWith("Create Layout, Point: " + padded("end") + "    30 ms / 60 %"),
                            EndsWith("Create Layout, Duration " + std::string(49 - 11, ' ') + "    50 ms")));
}

TEST_F(TimingTest, StopwatchReportWithOnlyItsStartPoint)
{
    Stopwatch stopwatch("Analyse Groove");
    stopwatch.report();
    const auto messages = m_capture.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_THAT(messages[0], MatchesRegex(".*Analyse Groove, Point: " + padded("Start") + "     0 ms / -?nan %"));
    EXPECT_THAT(messages[1], EndsWith("Analyse Groove, Duration " + std::string(38, ' ') + "     0 ms"));
    EXPECT_EQ(messages[0].find(" ms /"), messages[1].find(" ms")) << "the numbers line up";
}
