/*
 * Checks the central logging call: how categories are printed, which levels are accepted, what the
 * filters drop, and how a block guard keeps the lines of other threads out. The results are read
 * from a capture owned by the fixture, and the shared filters are cleared after each test. The
 * threaded tests hold a guard, let other threads try to log or to take one, and then check the
 * order of the lines or the number of holders.
 */
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Logging/LoggerImplEasylogging.h"
#include "Support/LogCapture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::EndsWith;

namespace
{
void log(LogLevel level, VxLogCategory category, const char* message)
{
    StringConcatCustom text;
    text.appendCString(message);
    logMessage(level, category, text);
}

class VxLoggingTest : public testing::Test
{
protected:
    void TearDown() override { VxLogFilter::clear(); }

    LogCapture m_capture;
};
} // namespace

TEST_F(VxLoggingTest, CategoryNamesArePaddedAndCut)
{
    struct Case
    {
        VxLogCategory category;
        const char* bracket;
    };
    // Each name fills exactly ten characters: General gets three spaces in front, ExceptionHandler
    // is cut to ExceptionH. The values 3, 31 and -1 have no name and print ten spaces.
    const Case cases[] = {
        {VxLogCategory::General, "[   General]"},
        {VxLogCategory::Commanding, "[Commanding]"},
        {VxLogCategory::ThreadPool, "[ThreadPool]"},
        {VxLogCategory::ExceptionHandler, "[ExceptionH]"},
        {VxLogCategory::ShutdownSynchronizer, "[ShutdownSy]"},
        {VxLogCategory::Test, "[      Test]"},
        {static_cast<VxLogCategory>(3), "[          ]"},
        {static_cast<VxLogCategory>(31), "[          ]"},
        {static_cast<VxLogCategory>(-1), "[          ]"},
    };
    for (const auto& c : cases)
    {
        m_capture.clear();
        log(LogLevelInfo, c.category, "text");
        EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith(std::string(" ") + c.bracket + " text")))
            << static_cast<int>(c.category);
    }
}

TEST_F(VxLoggingTest, LevelsOutsideOneToSixWriteNothing)
{
    // The values 0 and 7 lie just outside the accepted range; the warning has the value 4 and
    // shows that valid levels still get through.
    log(static_cast<LogLevel>(0), VxLogCategory::General, "zero");
    log(static_cast<LogLevel>(7), VxLogCategory::General, "seven");
    log(LogLevelWarning, VxLogCategory::General, "four");
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("four")));
}

TEST_F(VxLoggingTest, FilteredCategoriesAndLevelsAreDroppedUntilCleared)
{
    VxLogFilter::addCategory(VxLogCategory::DataLock);
    VxLogFilter::addLevel(LogLevelDebug);
    log(LogLevelInfo, VxLogCategory::DataLock, "lock");
    log(LogLevelDebug, VxLogCategory::General, "debug");
    log(LogLevelInfo, VxLogCategory::ProjDataTw, "other");
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("other")));

    VxLogFilter::clear();
    log(LogLevelInfo, VxLogCategory::DataLock, "lock again");
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("other"), EndsWith("lock again")));
}

TEST_F(VxLoggingTest, LibraryLinesIgnoreTheApplicationFilters)
{
    // The library line is printed under General, a category filtered here, so the same category
    // sent through logMessage() would be dropped.
    VxLogFilter::addLevel(LogLevelTrace);
    VxLogFilter::addCategory(VxLogCategory::General);
    StringConcatCustom text;
    text.appendCString("library line");
    Ostrel::Lib::Logging::logLibraryMessage(text);
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("[   General] library line")));
}

TEST_F(VxLoggingTest, OtherThreadsWaitWhileABlockIsHeld)
{
    std::atomic<bool> otherStarted{false};
    std::thread other;
    {
        // The thread that holds the guard can still log, as both block lines show; only other
        // threads have to wait.
        VxLogBlockGuard guard;
        log(LogLevelInfo, VxLogCategory::General, "block 1");
        other = std::thread([&] {
            otherStarted = true;
            log(LogLevelInfo, VxLogCategory::General, "other");
        });
        // Once the thread runs, it gets 50 ms to reach its log call. If the guard did not hold it
        // back, "other" would land before "block 2".
        while (!otherStarted)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log(LogLevelInfo, VxLogCategory::General, "block 2");
        EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("block 1"), EndsWith("block 2")));
    }
    // The join has to stay outside the guard's scope; inside it, each thread would wait for the
    // other without end.
    other.join();
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("block 1"), EndsWith("block 2"), EndsWith("other")));
}

TEST_F(VxLoggingTest, ReleaseByANonOwnerLeavesTheBlockHeld)
{
    std::atomic<bool> released{false};
    std::atomic<bool> logged{false};
    VxLogBlockGuard guard;
    std::thread other([&] {
        // This thread does not own the block, so the release has no effect and its own log call
        // below must wait.
        VxLogBlockGuard::release();
        released = true;
        log(LogLevelInfo, VxLogCategory::General, "other");
        logged = true;
    });
    while (!released)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(logged);
    // The guard lives until the end of the test, so the owner releases the block by hand;
    // otherwise the join would never return.
    VxLogBlockGuard::release();
    other.join();
    EXPECT_TRUE(logged);
}

TEST_F(VxLoggingTest, TwoGuardsNeverOverlap)
{
    std::atomic<int> holders{0};
    std::atomic<int> maximum{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index)
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round)
            {
                VxLogBlockGuard guard;
                const int now = ++holders;
                int seen = maximum.load();
                // Raises the maximum to this thread's count. A failed exchange loads the current
                // value into seen, so the loop ends as soon as another thread has stored one at
                // least as high.
                while (now > seen && !maximum.compare_exchange_weak(seen, now))
                {
                }
                // Staying inside for a millisecond gives the other threads time to try; any
                // overlap would bring the maximum to 2 or more.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --holders;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(maximum.load(), 1);
}
