/*
 * Checks the life cycle that VxApplicationThread gives its subclasses: starting under a name,
 * stopping, reporting the end and surviving an exception. Three small subclasses supply the loops:
 * one sleeps, one polls and one throws. The fixture registers a recording synchronizer that
 * collects the end reports, and the tests compare these with the captured log lines. The installer
 * for crash handling is static state of the thread class, so the fixture swaps it out for each
 * test and puts it back afterwards.
 */
#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/Threading/VxApplicationThread.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Infrastructure/ErrorHandler/ErrorHandlerFixture.h"
#include "Source/Infrastructure/Threading/RecordingShutdownSynchronizer.h"
#include "Support/WaitUntil.h"
#include "Util/ThreadId.h"

#include <easylogging++.h>
#include <gmock/gmock.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace VX::Threading;
using VX::Lifecycle::VxAsyncTaskId;
using Quorvin::Test::waitUntil;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

namespace
{
constexpr auto threadTimeout = std::chrono::seconds(10);

// A thread whose loop sleeps until its stop is requested, like the application's own threads.
class SleepingThread : public VxApplicationThread
{
public:
    // Stops here and not in the base class: threadFunction uses the mutex and condition variable
    // below, which are gone by the time a base destructor runs.
    ~SleepingThread() override { stopAndWait(); }

    void requestStop() override
    {
        {
            // The flag changes under the mutex that the waiting thread holds while it checks its
            // predicate. Otherwise the stop could fall between that check and the sleep, and the
            // notification would be lost.
            std::lock_guard lock(m_mutex);
            VxApplicationThread::requestStop();
        }
        m_wake.notify_all();
    }

    void threadFunction() override
    {
        // Stored before the sleep, so a value other than 0 tells a test that threadFunction has
        // been entered.
        m_thread_id = Ostrel::Lib::Util::currentThreadId();
        std::unique_lock lock(m_mutex);
        // The predicate is checked before sleeping too, so a stop requested before this point ends
        // the wait at once. It also covers spurious wake-ups.
        m_wake.wait(lock, [this] { return isStopRequested(); });
    }

    VxAsyncTaskId getThreadType() const override { return VxAsyncTaskId::Watchdog; }
    std::string getName() const override { return "VxSleepingThread"; }

    std::atomic<std::int64_t> m_thread_id{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

// A thread whose work throws, after taking the log block and never giving it back.
class ThrowingThread : public VxApplicationThread
{
public:
    ~ThrowingThread() override { stopAndWait(); }

    void threadFunction() override
    {
        // Kept in a member because a local guard would be released while the exception unwinds.
        // This way the block is still held when the exception leaves the function.
        m_log_block.emplace();
        throw std::runtime_error("thread fault");
    }

    VxAsyncTaskId getThreadType() const override { return VxAsyncTaskId::MessageFilterThread; }
    std::string getName() const override { return "VxThrowingThread"; }

private:
    // Optional, so that the guard is created on the running thread and not together with the
    // object.
    std::optional<VxLogBlockGuard> m_log_block;
};

// A thread whose loop polls the stop flag, without a wake-up of its own.
class PollingThread : public VxApplicationThread
{
public:
    ~PollingThread() override { stopAndWait(); }

    void threadFunction() override
    {
        // requestStop is not overridden here, so setting the flag must be enough to end this loop.
        while (!isStopRequested())
            std::this_thread::yield();
    }

    VxAsyncTaskId getThreadType() const override { return VxAsyncTaskId::ThreadPoolThread; }
    std::string getName() const override { return "VxPollingThread"; }
};

struct InstallerRecord
{
    std::mutex mutex;
    std::vector<std::pair<std::string, std::int64_t>> calls;
};
// Global because a free function serves as the installer and has no object to write to. It
// outlives a single test, so a test clears the calls before using it.
InstallerRecord installerRecord;

void recordInstallation(const std::string& threadName)
{
    std::lock_guard lock(installerRecord.mutex);
    // The id is read inside the call, so it shows which thread ran the installer.
    installerRecord.calls.emplace_back(threadName, Ostrel::Lib::Util::currentThreadId());
}

class VxApplicationThreadTest : public ErrorHandlerFixture
{
protected:
    void SetUp() override
    {
        ErrorHandlerFixture::SetUp();
        InterfaceManager::setInterface<VX::Lifecycle::VxIShutdownSynchronizer>(&m_synchronizer);
    }

    void TearDown() override
    {
        // The installer is static state and would otherwise carry over into later tests.
        VxApplicationThread::setThreadExceptionHandlerInstaller(m_default_installer);
        InterfaceManager::removeInterface<VX::Lifecycle::VxIShutdownSynchronizer>();
        ErrorHandlerFixture::TearDown();
    }

    // Keeps only the lines tagged for thread messages, in log order, so other output does not
    // disturb the comparisons.
    std::vector<std::string> threadLines() const
    {
        std::vector<std::string> lines;
        for (const auto& message : m_log.messages())
            if (message.find("[  SMThread]") != std::string::npos)
                lines.push_back(message);
        return lines;
    }

    juce::ScopedJuceInitialiser_GUI m_juce;
    RecordingShutdownSynchronizer m_synchronizer;
    // Setting an installer returns the previous one. This initialiser therefore switches crash
    // handling off for the test's threads and remembers what TearDown has to restore.
    VxApplicationThread::ThreadExceptionHandlerInstaller m_default_installer =
        VxApplicationThread::setThreadExceptionHandlerInstaller(nullptr);
};
} // namespace

TEST_F(VxApplicationThreadTest, RunsUnderItsOwnNameAndReportsItsEndOnce)
{
    SleepingThread thread;
    EXPECT_EQ(thread.getThreadName(), "VxThread");
    thread.start();
    // The thread takes the subclass's name with start; until then it carries the general one.
    EXPECT_EQ(thread.getThreadName(), "VxSleepingThread");
    ASSERT_TRUE(waitUntil([&] { return thread.m_thread_id != 0; }));
    EXPECT_TRUE(thread.isRunning());
    EXPECT_FALSE(thread.isFinished());
    EXPECT_TRUE(m_synchronizer.reports().empty());

    thread.stopAndWait();
    EXPECT_TRUE(thread.isFinished());
    // Read without polling, so the report must have been made by the time stopAndWait returns.
    EXPECT_THAT(m_synchronizer.reports(), ElementsAre(VxAsyncTaskId::Watchdog));
    EXPECT_THAT(threadLines(), ElementsAre(EndsWith("[  SMThread] Thread started : VxSleepingThread"),
                                           EndsWith("[  SMThread] Thread leaving ...")));
    // threadLines gives only the text, so the levels are checked on the full log entries: Trace
    // for the start, Info for the end.
    const auto lines = m_log.lines();
    for (const auto& line : lines)
    {
        if (line.message.find("Thread started : ") != std::string::npos)
        {
            EXPECT_EQ(line.level, static_cast<int>(el::Level::Trace));
        }
        if (line.message.find("Thread leaving ...") != std::string::npos)
        {
            EXPECT_EQ(line.level, static_cast<int>(el::Level::Info));
        }
    }
    // The start line must carry the id that threadFunction saw, not that of the test's thread.
    const auto tid = std::to_string(thread.m_thread_id.load());
    EXPECT_THAT(threadLines().front(), HasSubstr(tid));
}

TEST_F(VxApplicationThreadTest, AThreadNeverStartedReportsNothingAndStopAndWaitReturnsAtOnce)
{
    SleepingThread thread;
    thread.stopAndWait();
    EXPECT_FALSE(thread.isRunning());
    // Not running does not mean finished: isFinished needs a thread that has run and ended.
    EXPECT_FALSE(thread.isFinished());
    EXPECT_TRUE(m_synchronizer.reports().empty());
    EXPECT_TRUE(threadLines().empty());
}

TEST_F(VxApplicationThreadTest, StopAndWaitRightAfterStartWaitsForTheEnd)
{
    // The stop may arrive before or after threadFunction begins to wait, and repeating gives both
    // timings a chance. The synchronizer is shared by all rounds, so 20 reports mean one per
    // round.
    for (int round = 0; round < 20; ++round)
    {
        SleepingThread thread;
        thread.start();
        thread.stopAndWait();
        ASSERT_TRUE(thread.isFinished()) << "round " << round;
    }
    EXPECT_EQ(m_synchronizer.reports().size(), 20u);
}

TEST_F(VxApplicationThreadTest, AThreadThatThrowsStillEndsReportsAndReleasesTheLogBlock)
{
    ThrowingThread thread;
    thread.start();
    // Nobody requests a stop here; the exception alone ends the thread.
    ASSERT_TRUE(waitUntil([&] { return thread.isFinished(); }, threadTimeout));
    EXPECT_THAT(m_synchronizer.reports(), ElementsAre(VxAsyncTaskId::MessageFilterThread));
    EXPECT_TRUE(m_log.contains("Thread leaving ..."));

    const auto reported = announcements();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front().type, VX::ErrorHandling::VxErrorHandler::ErrorOccurred);
    // The error is located in the base class's run and not in the threadFunction that threw.
    EXPECT_EQ(reported.front().errorData->getLocation().getFunction(), "VX::Threading::VxApplicationThread::run");

    // The block the thread took is free again: another thread can take it.
    auto taker = std::async(std::launch::async, [] { VxLogBlockGuard guard; });
    EXPECT_EQ(taker.wait_for(threadTimeout), std::future_status::ready);
}

TEST_F(VxApplicationThreadTest, WithoutAShutdownSynchronizerTheEndIsNotReported)
{
    InterfaceManager::removeInterface<VX::Lifecycle::VxIShutdownSynchronizer>();
    SleepingThread thread;
    thread.start();
    thread.stopAndWait();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(m_synchronizer.reports().empty());
    // Registered again so that TearDown finds the same state as after the other tests.
    InterfaceManager::setInterface<VX::Lifecycle::VxIShutdownSynchronizer>(&m_synchronizer);
}

TEST_F(VxApplicationThreadTest, TheCrashHandlingInstallerRunsOnTheNewThreadWithItsName)
{
    {
        // The lock is confined to this block because recordInstallation takes the same mutex on
        // the new thread. Holding it through the start and stop below would block that thread for
        // good.
        std::lock_guard lock(installerRecord.mutex);
        installerRecord.calls.clear();
    }
    // This is the installer that the fixture swapped out, so it shows what the class uses by
    // default.
    EXPECT_EQ(m_default_installer, &VX::ErrorHandling::registerThreadExceptionHandler);
    VxApplicationThread::setThreadExceptionHandlerInstaller(&recordInstallation);
    SleepingThread thread;
    thread.start();
    ASSERT_TRUE(waitUntil([&] { return thread.m_thread_id != 0; }));
    thread.stopAndWait();

    std::lock_guard lock(installerRecord.mutex);
    ASSERT_EQ(installerRecord.calls.size(), 1u);
    EXPECT_EQ(installerRecord.calls.front().first, "VxSleepingThread");
    EXPECT_EQ(installerRecord.calls.front().second, thread.m_thread_id.load());
}

TEST_F(VxApplicationThreadTest, ASecondStartIsRefused)
{
    SleepingThread thread;
    thread.start();
    thread.start();
    thread.stopAndWait();
    // The refusal is a failed assertion in the log, and the thread already running is not
    // disturbed.
    EXPECT_TRUE(m_log.contains("Expression failed     : !m_started"));
    EXPECT_THAT(m_synchronizer.reports(), ElementsAre(VxAsyncTaskId::Watchdog));
    // One line for the start and one for the end; a second run would have added more.
    EXPECT_EQ(threadLines().size(), 2u);
}

TEST_F(VxApplicationThreadTest, ApplicationIsShuttingDownStopsEveryThreadAndEachReportsOnce)
{
    SleepingThread sleeping;
    PollingThread polling;
    sleeping.start();
    polling.start();
    ASSERT_TRUE(waitUntil([&] { return sleeping.isRunning() && polling.isRunning(); }));

    VxMessageApplicationIsShuttingDown message;
    // The test calls neither requestStop nor stopAndWait; this message alone has to reach both
    // threads. They end in their own time, hence the wait that follows.
    VxMessageHandler::postMessageSync(message);
    ASSERT_TRUE(waitUntil([&] { return sleeping.isFinished() && polling.isFinished(); }, threadTimeout));

    auto reports = m_synchronizer.reports();
    // The two threads may end in either order, so the reports are sorted by enum value before they
    // are compared.
    std::sort(reports.begin(), reports.end());
    EXPECT_THAT(reports, ElementsAre(VxAsyncTaskId::ThreadPoolThread, VxAsyncTaskId::Watchdog));
    const auto lines = threadLines();
    // Two threads, each leaving exactly once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) { return line.find("Thread leaving ...") != std::string::npos; }),
              2);
}
