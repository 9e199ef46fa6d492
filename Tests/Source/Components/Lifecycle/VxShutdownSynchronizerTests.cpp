/*
 * Runs the shutdown wait on a second thread and checks what lets it end: reports from five tasks,
 * where the worker threads' report counts only when it comes after the wait has begun. The fixture
 * registers a fake pool with InterfaceManager, and its cancel-all call can report the workers back
 * to the synchronizer. The tests follow the wait through the captured log, the returned future
 * and, in the first test, a listener for the shutdown message.
 */
#include "Components/Lifecycle/RunlevelHandler/VxShutdownSynchronizer.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Infrastructure/Messaging/MessageHandlerFixture.h"
#include "Support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

using VX::Lifecycle::VxAsyncTaskId;
using VX::Lifecycle::VxShutdownSynchronizer;

namespace
{
// A pool whose cancel-all reports the workers only when asked to, as the real pool always does.
class CancellingThreadPool : public VX::ThreadPool::VxIThreadPool
{
public:
    void setRunLevel(RunLevel) override {}
    VX::Util::VxUuid launchJob(const std::string&, std::function<void()>, VX::ThreadPool::VxJobGroupId,
                               VX::ThreadPool::VxJobControlObject::Function) override
    {
        return {};
    }
    bool hasJobGroup(VX::ThreadPool::VxJobGroupId) override { return false; }
    bool hasDeferredJobs() override { return false; }
    bool setThreadPriority(int) override { return true; }
    // The report is made before this call returns, so it re-enters the synchronizer from within
    // its own wait. A non-recursive lock held around the cancel call and also taken by
    // reportTaskFinished would deadlock here.
    void cancelAllAndWaitForFinishedJobs() override
    {
        ++m_cancel_all_calls;
        if (m_reports_workers)
            m_synchronizer->reportTaskFinished(VxAsyncTaskId::ThreadPoolWorkerThreads);
    }
    void cancelAndWaitForFinishedJobs(const std::vector<VX::ThreadPool::VxJobGroupId>&,
                                      const VxSourceLocationInfo&) override
    {
    }
    void addJobGroupsToInhibitStartList(const std::vector<VX::ThreadPool::VxJobGroupId>&, bool) override {}
    void removeJobGroupsFromInhibitStartList(const std::vector<VX::ThreadPool::VxJobGroupId>&) override {}
    void addProgressConsumer(std::shared_ptr<VX::ThreadPool::VxIProgressConsumer>, VX::ThreadPool::VxJobGroupId) override {}
    void removeProgressConsumer(std::shared_ptr<VX::ThreadPool::VxIProgressConsumer>,
                                VX::ThreadPool::VxJobGroupId) override
    {
    }
    void setJobProgress(const VX::Util::VxUuid&, double) override {}
    void logStatus() override {}

    // Set by the fixture's SetUp. It is dereferenced without a check, so it has to be set before a
    // cancel-all that reports the workers.
    VxShutdownSynchronizer* m_synchronizer = nullptr;
    bool m_reports_workers = true;
    // Atomic because the call comes in on the waiting thread while the test thread reads the
    // count.
    std::atomic<int> m_cancel_all_calls{0};
};

// Notes when the shutdown announcement arrives, relative to the log.
class ShutdownAnnouncementProbe : public VxMessageListener<ShutdownAnnouncementProbe>
{
public:
    explicit ShutdownAnnouncementProbe(Quorvin::Test::LogCapture& log) : m_log(log)
    {
        VxMessageHandler::registerMessageCallback(this, &ShutdownAnnouncementProbe::onShuttingDown);
    }
    void onShuttingDown(const VxMessageApplicationIsShuttingDown&)
    {
        // The flag is stored before the count goes up, so whoever sees the count at 1 also sees
        // the flag that belongs to it.
        m_waiting_logged_before = m_log.contains("Waiting to exit of asychronous tasks");
        ++m_received;
    }

    Quorvin::Test::LogCapture& m_log;
    std::atomic<int> m_received{0};
    std::atomic<bool> m_waiting_logged_before{false};
};

class VxShutdownSynchronizerTest : public MessageHandlerFixture
{
protected:
    void SetUp() override
    {
        MessageHandlerFixture::SetUp();
        m_pool.m_synchronizer = &m_synchronizer;
        // InterfaceManager is given the address of a fixture member, so TearDown takes it out
        // again before the pool is destroyed.
        InterfaceManager::setInterface<VX::ThreadPool::VxIThreadPool>(&m_pool);
    }

    void TearDown() override
    {
        InterfaceManager::removeInterface<VX::ThreadPool::VxIThreadPool>();
        MessageHandlerFixture::TearDown();
    }

    void report(std::initializer_list<VxAsyncTaskId> tasks)
    {
        for (auto task : tasks)
            m_synchronizer.reportTaskFinished(task);
    }

    // A future from std::async blocks in its destructor until the task returns. A test that starts
    // the wait therefore also has to supply the reports that end it, or it hangs on leaving its
    // scope.
    std::future<void> startWait()
    {
        return std::async(std::launch::async, [this] { m_synchronizer.waitForAsynchronousTasks(); });
    }

    // Declared before the pool and so destroyed after it, since the pool keeps a pointer to it.
    VxShutdownSynchronizer m_synchronizer;
    CancellingThreadPool m_pool;
};

constexpr auto waitBound = std::chrono::seconds(10);
} // namespace

TEST_F(VxShutdownSynchronizerTest, ReportsAreLoggedByNameAndOnlyTheFiveTasksCount)
{
    // Value 2 is left out, because the fake pool supplies the remaining report during the wait.
    // The values 5, 9 and -1 are logged like the others but must not count as a finished task.
    const std::vector<std::pair<int, std::string>> reports{{0, "StateMachineThread"}, {1, "ThreadPoolThread"},
        {3, "MessageFilterThread"}, {4, "Watchdog"}, {5, "Count"}, {9, ""}, {-1, ""}};
    for (const auto& [value, name] : reports)
    {
        // Cleared in each round, so that exactly one line can be expected for each report.
        m_log.clear();
        m_synchronizer.reportTaskFinished(static_cast<VxAsyncTaskId>(value));
        const auto texts = m_log.texts();
        ASSERT_EQ(texts.size(), 1u) << value;
        EXPECT_EQ(texts.front(), "Asychronous task reports finished:" + name) << value;
    }

    // Count and the values outside the table set no bit, so the four tasks and the pool's report complete the set.
    ShutdownAnnouncementProbe probe(m_log);
    auto wait = startWait();
    ASSERT_EQ(wait.wait_for(waitBound), std::future_status::ready) << "the wait did not end";
    EXPECT_EQ(m_pool.m_cancel_all_calls, 1);
    EXPECT_EQ(probe.m_received, 1);
    EXPECT_FALSE(probe.m_waiting_logged_before) << "threads are told to stop before the wait";
    EXPECT_TRUE(m_log.contains("All asychronous tasks finished."));
}

TEST_F(VxShutdownSynchronizerTest, AnEarlyWorkerReportDoesNotEndTheWait)
{
    // The fake pool stays silent, so only the explicit report further down can complete the set.
    m_pool.m_reports_workers = false;
    report({VxAsyncTaskId::StateMachineThread, VxAsyncTaskId::ThreadPoolThread, VxAsyncTaskId::ThreadPoolWorkerThreads,
            VxAsyncTaskId::MessageFilterThread, VxAsyncTaskId::Watchdog});

    auto wait = startWait();
    ASSERT_TRUE(Quorvin::Test::waitUntil([this] { return m_log.contains("Waiting to exit of asychronous tasks ..."); }));
    // A wait that kept the early report would end at its first check, right after the line above.
    EXPECT_EQ(wait.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_FALSE(m_log.contains("All asychronous tasks finished."));

    // Sent only after the waiting line has been seen. A report made before the wait drops the
    // early one could be dropped with it, and the wait would not end.
    m_synchronizer.reportTaskFinished(VxAsyncTaskId::ThreadPoolWorkerThreads);
    ASSERT_EQ(wait.wait_for(waitBound), std::future_status::ready);
    const auto texts = m_log.texts();
    EXPECT_EQ(texts.back(), "All asychronous tasks finished.");
}
