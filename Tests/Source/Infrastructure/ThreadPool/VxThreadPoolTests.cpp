/*
 * Runs a real VxThreadPool and checks how jobs are started, deferred, refused, cancelled and
 * reported. Messages queued by a test go to the VxThreadPoolThread, which hands them to
 * GatedHandler, and that passes them on to the pool; launchJob and the cancel-and-wait calls go to
 * the pool directly. Since the work happens on other threads, tests wait for a future, a log line
 * or the end of a group before they check the outcome. The last tests cover the component that
 * owns pool and thread, and the ending of a plain JUCE pool's workers.
 */
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "Infrastructure/ThreadPool/VxThreadPoolThread.h"
#include "Infrastructure/ThreadPool/VxThreadPoolWorkersEnd.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "ThreadPoolFixture.h"
#include "Support/StepCounter.h"
#include "Support/WaitUntil.h"
#include "ThreadPoolTestSupport.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace VX::ThreadPool;
using Quorvin::Test::StepCounter;
using Quorvin::Test::waitUntil;
using VX::Util::VxUuid;
using testing::ElementsAre;

namespace
{
constexpr auto poolTimeout = std::chrono::seconds(10);

// Runs a wait that must end; a hang shows as a failure instead of a stuck test binary.
template <typename Wait>
bool endsInTime(Wait wait)
{
    // The launch policy matters: a deferred task would not start by itself, and wait_for would
    // report it as deferred and not as ready.
    auto waiting = std::async(std::launch::async, std::move(wait));
    return waiting.wait_for(poolTimeout) == std::future_status::ready;
}

// Records the tasks reported finished.
class ShutdownSynchronizer : public VX::Lifecycle::VxIShutdownSynchronizer
{
public:
    void setRunLevel(RunLevel) override {}
    void waitForAsynchronousTasks() override {}
    void reportTaskFinished(VX::Lifecycle::VxAsyncTaskId taskId) override { reported.push_back(taskId); }

    std::vector<VX::Lifecycle::VxAsyncTaskId> reported;
};

// A body that runs until its job is asked to exit.
void runUntilStopped(VxJobControlObject& control)
{
    // Has no end of its own: a test that starts a job with this body must stop the job's group, or
    // its future stays unfulfilled.
    while (!control.getOwner()->shouldExit())
        juce::Thread::sleep(1);
}

// Hands every message on to the pool, holding them back while closed: the thread-pool thread stays behind
// its queue for as long as a test needs it to.
class GatedHandler : public VxIThreadPoolMessageHandler
{
public:
    // Keeps a reference, so the pool has to outlive the gate.
    explicit GatedHandler(VxThreadPool& pool) : m_pool(pool) {}

    void close()
    {
        // Takes effect for messages that have not passed the gate yet; one that is already with
        // the pool goes on.
        std::lock_guard lock(m_mutex);
        m_open = false;
    }

    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

    // Each overload forwards with its type intact, so that pass can pick the matching
    // handleMessage of the pool.
    void handleMessage(std::shared_ptr<VxTPMessageAddJobNoParam> message) override { pass(std::move(message)); }
    void handleMessage(std::shared_ptr<VxTPMessageAddJobWithParam> message) override { pass(std::move(message)); }
    void handleMessage(std::shared_ptr<VxTPMessageStartJob> message) override { pass(std::move(message)); }
    void handleMessage(std::shared_ptr<VxTPMessageJobFinished> message) override { pass(std::move(message)); }
    void handleMessage(std::shared_ptr<VxTPMessageCancelAllJobsInGroup> message) override { pass(std::move(message)); }
    void handleMessage(std::shared_ptr<VxTPMessageCancelAllJobs> message) override { pass(std::move(message)); }

private:
    template <typename Message>
    void pass(std::shared_ptr<Message> message)
    {
        {
            // The lock covers the wait and is released before the message goes to the pool.
            // Otherwise open and close would block for as long as the pool is handling a message.
            std::unique_lock lock(m_mutex);
            m_opened.wait(lock, [this] { return m_open; });
        }
        m_pool.handleMessage(std::move(message));
    }

    VxThreadPool& m_pool;
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = true;
};

} // namespace

class VxThreadPoolTest : public ThreadPoolFixture
{
protected:
    // The thread is built on the gate and not on the pool itself, so that a test can hold messages
    // back. Calls such as queueThreadPoolMessage and VxThreadPoolJobLock are given neither pool
    // nor thread, which is why both are registered as interfaces before a test body runs.
    void SetUp() override
    {
        ThreadPoolFixture::SetUp();
        m_thread = std::make_unique<VxThreadPoolThread>(&m_gate);
        m_thread->start();
        InterfaceManager::setInterface<VxIThreadPool>(m_pool.get());
        InterfaceManager::setInterface<VxIThreadPoolMessageThread>(m_thread.get());
    }

    // The order matters. Jobs are ended first, while the thread can still deliver their messages.
    // Then the thread goes, and the pool last, because the gate used by the thread refers to the
    // pool. A test that closes the gate has to open it again before it gets here.
    void TearDown() override
    {
        EXPECT_TRUE(endsInTime([this] { m_pool->cancelAllAndWaitForFinishedJobs(); }));
        InterfaceManager::removeInterface<VxIThreadPoolMessageThread>();
        m_thread.reset();
        InterfaceManager::removeInterface<VxIThreadPool>();
        m_pool.reset();
        ThreadPoolFixture::TearDown();
    }

    // Adds a job through the thread-pool messages; its completion function fulfils the returned future.
    std::shared_future<VxJobControlObject> postJob(const std::string& name, VxJobGroupId group, VxJob::Body body,
                                                   VxUuid& id, bool start = true)
    {
        // Shared, because the completion function has to be copyable and can be called after
        // postJob has returned. If the pool never calls it, the future stays unready.
        auto done = std::make_shared<std::promise<VxJobControlObject>>();
        // Written before anything is queued, so the caller knows the id even of a job that is
        // refused or not started.
        id = VxUuid::createRandom();
        VxMessagePayloadAddThreadPoolJobNoParams payload(name, id, group);
        payload.setJobFunction(std::move(body));
        payload.setFinishFunction([done](VxJobControlObject& control) { done->set_value(control); });
        queueThreadPoolMessage(std::make_shared<VxTPMessageAddJobNoParam>(payload));
        // The start is a second message behind the add in the same queue. Without it the job is
        // added and stays pending.
        if (start)
            startThreadPoolJob(id);
        return done->get_future().share();
    }

    static bool isReady(const std::shared_future<VxJobControlObject>& future)
    {
        // Waits up to the full timeout. To check that a job has not ended, the tests ask the
        // future directly with a wait of zero.
        return future.wait_for(poolTimeout) == std::future_status::ready;
    }

    // The members are in order of dependence: the gate is initialised from the pool, so the pool
    // has to be declared before it. The announcer is shared with the pool and can be read while
    // the pool works.
    std::shared_ptr<RecordingAnnouncer> m_announcer = std::make_shared<RecordingAnnouncer>();
    std::unique_ptr<VxThreadPool> m_pool = std::make_unique<VxThreadPool>(m_announcer);
    GatedHandler m_gate{*m_pool};
    std::unique_ptr<VxThreadPoolThread> m_thread;
};

TEST_F(VxThreadPoolTest, LaunchedJobRunsAndItsGroupEnds)
{
    std::atomic<bool> ran{false};
    std::promise<VxJobControlObject> completed;
    const auto id = m_pool->launchJob("Launched", [&] { ran = true; }, ClearGroove,
                                      [&](VxJobControlObject& control) { completed.set_value(control); });
    auto control = completed.get_future();
    ASSERT_EQ(control.wait_for(poolTimeout), std::future_status::ready);
    const auto finished = control.get();
    EXPECT_TRUE(ran);
    EXPECT_EQ(finished.getJobId(), id);
    // The body reports no progress; the value of 100 comes from the end of the job.
    EXPECT_EQ(finished.getValue(), 100);
    // The completion function runs before the group is gone, so the events are complete only after
    // this wait.
    ASSERT_TRUE(waitUntil([&] { return !m_pool->hasJobGroup(ClearGroove); }));
    // In the second text 4 is ClearGroove, 0 means not cancelled and 1 is the number of jobs.
    EXPECT_THAT(m_announcer->events(), ElementsAre("43:" + id.getAbbreviatedString(), "44:4:0:1"));
    EXPECT_TRUE(m_log.contains("\"Launched\"] : Job started, Function VX::ThreadPool::VxThreadPool::startJob()"));
}

TEST_F(VxThreadPoolTest, JobsOfAnInhibitedGroupAreDeferredUntilTheGroupIsReleased)
{
    // The list keeps duplicates, so a group is released after as many removals as it had entries,
    // here two. The false means that jobs added meanwhile are deferred and not refused.
    m_pool->addJobGroupsToInhibitStartList({MasterThumbnailGeneration, MasterThumbnailGeneration}, false);
    EXPECT_TRUE(m_log.contains("Added job groups to inhibit start list:MasterThumbnailGeneration MasterThumbnailGeneration "));
    VxUuid id;
    auto done = postJob("Thumb", MasterThumbnailGeneration, [](VxJobControlObject&) {}, id);
    // The job travels through the queue, so its arrival in the pool has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return m_pool->hasDeferredJobs(); }));
    EXPECT_TRUE(m_log.contains("\"Thumb\"] : Job deferred"));

    // Listed twice, removed once: still inhibited.
    m_pool->removeJobGroupsFromInhibitStartList({MasterThumbnailGeneration});
    EXPECT_TRUE(m_log.contains("Removed job groups from inhibit start list:MasterThumbnailGeneration "));
    EXPECT_TRUE(m_pool->hasDeferredJobs());
    EXPECT_NE(done.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);

    // Removes the second entry, which is what starts the deferred job.
    m_pool->removeJobGroupsFromInhibitStartList({MasterThumbnailGeneration});
    ASSERT_TRUE(isReady(done));
    EXPECT_FALSE(done.get().isCancelled());
    EXPECT_TRUE(m_log.contains("Start previously deferred job."));
    EXPECT_FALSE(m_pool->hasDeferredJobs());
}

TEST_F(VxThreadPoolTest, JobsRefusedWhileLockedStillEndTheirWaits)
{
    // With true, jobs of the listed groups are refused for good. Their completion functions are
    // still called, with the control object marked cancelled and finished, so that nobody waits
    // for them in vain.
    m_pool->addJobGroupsToInhibitStartList({LoadProject}, true);
    VxUuid id;
    auto done = postJob("Load", LoadProject, [](VxJobControlObject&) { FAIL() << "a refused job never runs"; }, id);
    ASSERT_TRUE(isReady(done));
    EXPECT_TRUE(done.get().isCancelled());
    EXPECT_TRUE(done.get().isFinished());
    // The future is fulfilled when the add is refused. The start is a later message, so its log
    // line needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return m_log.contains("New Job not started because m_delete_added_jobs_while_locked is set. JobId: " + id.getAbbreviatedString()); }));
    EXPECT_TRUE(m_log.contains("New Job not created and added because m_delete_added_jobs_while_locked is set."));
    EXPECT_EQ(m_announcer->events().front(), "43:" + id.getAbbreviatedString() + ":cancelled");
    EXPECT_FALSE(m_pool->hasJobGroup(LoadProject));

    // The same refusal by the direct route: launchJob still returns an id and calls the completion
    // function.
    std::promise<VxJobControlObject> launchedEnd;
    const auto launchedId = m_pool->launchJob("Launched", [] { FAIL() << "a refused job never runs"; }, LoadProject,
                                              [&](VxJobControlObject& control) { launchedEnd.set_value(control); });
    auto launched = launchedEnd.get_future();
    ASSERT_EQ(launched.wait_for(poolTimeout), std::future_status::ready);
    EXPECT_TRUE(launched.get().isCancelled());
    EXPECT_TRUE(m_log.contains("New Job not started because m_delete_added_jobs_while_locked is set. JobId: " +
                               launchedId.getAbbreviatedString()));

    // Removing any group clears the delete-while-locked state.
    m_pool->removeJobGroupsFromInhibitStartList({SaveProjectBundle});
    // This takes LoadProject off the inhibit list. Both removals come before the next job, which
    // has to be neither refused nor deferred.
    m_pool->removeJobGroupsFromInhibitStartList({LoadProject});
    auto next = postJob("Load again", LoadProject, [](VxJobControlObject&) {}, id);
    ASSERT_TRUE(isReady(next));
    EXPECT_FALSE(next.get().isCancelled());
}

TEST_F(VxThreadPoolTest, CancelAndWaitStopsRunningAndWaitingJobs)
{
    VxUuid runningId;
    VxUuid waitingId;
    auto running = postJob("Running", GrooveProcessing, runUntilStopped, runningId);
    auto waiting = postJob("Added only", GrooveProcessing, [](VxJobControlObject&) {}, waitingId, false);
    // Without this wait the stop could arrive before the body has started, and the case of a
    // running job would not be covered.
    ASSERT_TRUE(waitUntil([&] { return m_log.contains("Thread pool job started. Name: Running, "); }));

    EXPECT_TRUE(endsInTime([this] { m_pool->cancelAndWaitForFinishedJobs({GrooveProcessing}, VX_SOURCE_LOCATION()); }));
    EXPECT_FALSE(m_pool->hasJobGroup(GrooveProcessing));
    ASSERT_TRUE(isReady(running));
    EXPECT_TRUE(running.get().isCancelled());
    EXPECT_NE(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::ready)
        << "a job stopped before it ran gets no completion call";
    EXPECT_TRUE(m_log.contains("Job already finished. Nothing to do."));
    // Group 3 is GrooveProcessing, 1 means cancelled, and 2 counts both jobs, including the one
    // that did not run.
    EXPECT_EQ(m_announcer->events().back(), "44:3:1:2");

    // The cancel mark went with the group: the next job of the group runs.
    VxUuid nextId;
    auto next = postJob("Next", GrooveProcessing, [](VxJobControlObject&) {}, nextId);
    ASSERT_TRUE(isReady(next));
    EXPECT_FALSE(next.get().isCancelled());
}

TEST_F(VxThreadPoolTest, CancelAndWaitWithNothingToWaitForReturnsWithoutPausing)
{
    StepCounter counter;
    for (int round = 0; round < 5; ++round)
    {
        // Covers an empty list of groups; the next call covers groups that have no jobs.
        m_pool->cancelAndWaitForFinishedJobs({}, VX_SOURCE_LOCATION());
        m_pool->cancelAndWaitForFinishedJobs({GrooveProcessing, LoadProject}, VX_SOURCE_LOCATION());
    }
    // Ten waits in fewer steps than a single pause of a polling wait would take.
    EXPECT_LT(counter.steps(), 50);
    EXPECT_TRUE(m_log.contains("VX::ThreadPool::VxThreadPool::cancelAndWaitForFinishedJobs():"));
    EXPECT_TRUE(m_log.contains(": After while loop"));
}

TEST_F(VxThreadPoolTest, JobQueuedJustBeforeCancelAndWaitHasEndedWhenItReturns)
{
    // The thread-pool thread is held up: the job's add and start and then the stops wait in its queue.
    m_gate.close();
    // The body refers to these locals, so the test has to wait for the cancelling call before it
    // leaves.
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    VxUuid id;
    postJob("Queued", GrooveProcessing, [&](VxJobControlObject& control) {
        started = true;
        runUntilStopped(control);
        ended = true;
    }, id);
    // Runs on another thread because it blocks while the gate is closed, and the test thread is
    // the one that opens the gate.
    auto cancelling = std::async(std::launch::async, [this] {
        m_pool->cancelAndWaitForFinishedJobs({GrooveProcessing}, VX_SOURCE_LOCATION());
    });
    // Time for a wait that does not wait for its stops to return too early.
    const bool returnedWhileHeld = cancelling.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
    // From here the held messages reach the pool in queue order: add, start, then the stop.
    m_gate.open();
    ASSERT_EQ(cancelling.wait_for(poolTimeout), std::future_status::ready);

    EXPECT_FALSE(returnedWhileHeld);
    EXPECT_FALSE(m_pool->hasJobGroup(GrooveProcessing));
    // Two outcomes are fine: the job was stopped before it started, or it started and ran to its
    // end. Started without ended means that the wait returned too early.
    EXPECT_FALSE(started && !ended) << "the job still runs";
    EXPECT_THAT(m_announcer->events(), testing::Contains("44:3:1:1"));
}

TEST_F(VxThreadPoolTest, JobAddedToAStoppingGroupIsRefusedAndStillReported)
{
    std::promise<void> gate;
    // A shared future, so that the body can hold its own copy.
    auto open = gate.get_future().share();
    VxUuid runningId;
    // Keeps its stopped group alive until the test lets it end.
    auto running = postJob("Running", SaveProjectBundle, [open](VxJobControlObject& control) {
        // Two phases: the first ends when the stop arrives, the second keeps the job running after
        // it. The group therefore still exists, marked as cancelled, when the late job is added.
        runUntilStopped(control);
        open.wait();
    }, runningId);
    ASSERT_TRUE(waitUntil([&] { return m_log.contains("Thread pool job started. Name: Running, "); }));
    // Queued before the late job's add, so the pool sees the group as cancelled by the time that
    // add arrives.
    stopAllThreadPoolJobsOfGroup(SaveProjectBundle, VX_SOURCE_LOCATION());
    VxUuid lateId;
    auto late = postJob("Late", SaveProjectBundle, [](VxJobControlObject&) { FAIL() << "a refused job never runs"; },
                        lateId);
    // Fulfilled while the first job is still held, so the refusal does not wait for the group to
    // end.
    ASSERT_TRUE(isReady(late));
    EXPECT_TRUE(late.get().isCancelled());
    EXPECT_TRUE(m_log.contains("Job requested to add but group is cancelled. Job NOT added."));
    gate.set_value();
    ASSERT_TRUE(isReady(running));
    // The group ends after the completion function, so this waits for the group as well.
    EXPECT_TRUE(endsInTime([this] { m_pool->cancelAndWaitForFinishedJobs({SaveProjectBundle}, VX_SOURCE_LOCATION()); }));
}

TEST_F(VxThreadPoolTest, CancelAllWithoutGroupsReturnsAndReportsTheWorkersFinished)
{
    ShutdownSynchronizer synchronizer;
    // Registers a local object, so it is removed again before the test ends. The cancel call in
    // TearDown then no longer finds it.
    InterfaceManager::setInterface<VX::Lifecycle::VxIShutdownSynchronizer>(&synchronizer);
    EXPECT_TRUE(endsInTime([this] { m_pool->cancelAllAndWaitForFinishedJobs(); }));
    InterfaceManager::removeInterface<VX::Lifecycle::VxIShutdownSynchronizer>();
    // One report is expected although there was no group to cancel.
    EXPECT_THAT(synchronizer.reported, ElementsAre(VX::Lifecycle::VxAsyncTaskId::ThreadPoolWorkerThreads));
    EXPECT_TRUE(m_log.contains("VX::ThreadPool::VxThreadPool::cancelAllAndWaitForFinishedJobs():"));
    EXPECT_TRUE(m_log.contains(": After while loop"));
}

TEST_F(VxThreadPoolTest, JobFinishedForAVanishedGroupIsOnlyLogged)
{
    // This job is not added to the pool, so no group exists for it; the message about its end is
    // made by hand.
    VxJob job("Orphan", VxUuid::createRandom(), PreviewThumbnailGeneration, nullptr, nullptr);
    queueThreadPoolMessage(std::make_shared<VxTPMessageJobFinished>(
        VxMessagePayloadThreadPoolJobControlObject(job.getControlObject())));
    ASSERT_TRUE(waitUntil([&] {
        return m_log.contains("VxThreadPool::handleMessage(VxTPMessageJobFinished): Job group not found: [");
    }));
    EXPECT_TRUE(m_announcer->events().empty());
}

TEST_F(VxThreadPoolTest, StartOfAnUnknownJobIsAWarning)
{
    const auto id = VxUuid::createRandom();
    startThreadPoolJob(id);
    ASSERT_TRUE(waitUntil([&] {
        // This warning spells out the full id, not the abbreviated one.
        return m_log.contains("Job start requested but not found in internal list. JobId:" + id.toStdString());
    }));
}

TEST_F(VxThreadPoolTest, ProgressConsumersAreRemovedByGroupAndConsumer)
{
    auto first = std::make_shared<RecordingConsumer>();
    auto second = std::make_shared<RecordingConsumer>();
    m_pool->addProgressConsumer(first, GrooveProcessing);
    m_pool->addProgressConsumer(second, GrooveProcessing);
    // Group and consumer together name the entry, so the first consumer of the same group stays.
    m_pool->removeProgressConsumer(second, GrooveProcessing);
    VxUuid id;
    auto done = postJob("Progress", GrooveProcessing, [](VxJobControlObject& control) { control.setProgress(50); }, id);
    ASSERT_TRUE(isReady(done));
    // The stop call comes with the end of the group, after the job's completion function.
    ASSERT_TRUE(waitUntil([&] { return !m_pool->hasJobGroup(GrooveProcessing); }));
    // The number after start is the group, 3 for GrooveProcessing.
    EXPECT_THAT(first->calls(), ElementsAre("start:3", "stop"));
    // 50 is set by the body; 100 is added when the job ends.
    EXPECT_THAT(first->percents(), ElementsAre(50.0, 100.0));
    EXPECT_TRUE(second->calls().empty());
}

TEST_F(VxThreadPoolTest, SetJobProgressTruncates)
{
    auto consumer = std::make_shared<RecordingConsumer>();
    m_pool->addProgressConsumer(consumer, StandAlone);
    VxUuid id;
    auto done = postJob("Slow", StandAlone, runUntilStopped, id);
    ASSERT_TRUE(waitUntil([&] { return m_log.contains("Thread pool job started. Name: Slow, "); }));
    // Cut to a whole number and not rounded: 42.9 gives 42, where rounding would give 43. The
    // consumer has the value when the call returns, so the next check needs no wait.
    m_pool->setJobProgress(id, 42.9);
    EXPECT_EQ(consumer->percents().back(), 42.0);
    stopAllThreadPoolJobsOfGroup(StandAlone, VX_SOURCE_LOCATION());
    ASSERT_TRUE(isReady(done));
}

TEST_F(VxThreadPoolTest, PriorityOutOfRangeIsAnAssertion)
{
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsDisabled);
    // 9 is the highest accepted value and 10 the first one outside. The log is cleared in between,
    // so that the assertion text can only come from the second call.
    EXPECT_TRUE(m_pool->setThreadPriority(9));
    m_log.clear();
    m_pool->setThreadPriority(10);
    EXPECT_TRUE(m_log.contains("priority_as_int >= 0 && priority_as_int < 10"));
    EXPECT_FALSE(m_pool->setThreadPriority(0)) << "JUCE 7 cannot move running workers to another class";
}

TEST_F(VxThreadPoolTest, EmptyJobNameIsAnAssertion)
{
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsDisabled);
    VxUuid id;
    auto done = postJob("", StandAlone, [](VxJobControlObject&) {}, id);
    // The missing name is reported, yet the job still runs and completes.
    ASSERT_TRUE(isReady(done));
    EXPECT_TRUE(m_log.contains("msg->getName().length() > 0"));
}

TEST_F(VxThreadPoolTest, JobLockHoldsBackStartsAndCancelsWhenAsked)
{
    VxUuid runningId;
    auto running = postJob("Thumb", PreviewThumbnailGeneration, runUntilStopped, runningId);
    ASSERT_TRUE(waitUntil([&] { return m_log.contains("Thread pool job started. Name: Thumb, "); }));
    // Declared outside the block because the job it belongs to can end only after the lock has
    // gone.
    std::shared_future<VxJobControlObject> held;
    {
        // The constructor returns after the running job has been cancelled and its group has
        // ended, so the next checks need no wait for the group.
        VxThreadPoolJobLock lock(VxThreadPoolJobLock::CancelAndWait,
                                 {PreviewThumbnailGeneration, MasterThumbnailGeneration}, VX_SOURCE_LOCATION());
        EXPECT_FALSE(m_pool->hasJobGroup(PreviewThumbnailGeneration));
        ASSERT_TRUE(isReady(running));
        EXPECT_TRUE(running.get().isCancelled());

        VxUuid heldId;
        // MasterThumbnailGeneration is one of the locked groups. Its job is deferred and not
        // refused, so it can run later.
        held = postJob("Held", MasterThumbnailGeneration, [](VxJobControlObject&) {}, heldId);
        ASSERT_TRUE(waitUntil([&] { return m_pool->hasDeferredJobs(); }));
        EXPECT_EQ(VxThreadPoolJobLock::getLiveLockCount(), 1);
        EXPECT_NE(held.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
    }
    // The end of the lock releases the held job.
    ASSERT_TRUE(isReady(held));
    EXPECT_FALSE(held.get().isCancelled());
    EXPECT_EQ(VxThreadPoolJobLock::getLiveLockCount(), 0);
}

TEST_F(VxThreadPoolTest, ThirdLiveJobLockIsAnAssertion)
{
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsDisabled);
    // The count is compared before the new lock is added: the first lock sees 0, the second 1, and
    // the third sees 2 and fails the condition.
    VxThreadPoolJobLock first(0);
    VxThreadPoolJobLock second(0);
    EXPECT_FALSE(m_log.contains("m_ref_counter <= 1"));
    VxThreadPoolJobLock third(0);
    EXPECT_TRUE(m_log.contains("m_ref_counter <= 1"));
}

TEST_F(VxThreadPoolTest, StatusListsGroupsAndJobs)
{
    // Keeps the job pending, so that the counts and the state in the status text cannot change
    // while they are compared.
    m_pool->addJobGroupsToInhibitStartList({LoadProject}, false);
    VxUuid id;
    auto done = postJob("Status", LoadProject, [](VxJobControlObject&) {}, id);
    ASSERT_TRUE(waitUntil([&] { return m_pool->hasDeferredJobs(); }));
    m_log.clear();
    m_pool->logStatus();
    const auto messages = m_log.messages();
    // One heading, one line for the group and one for the job.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_THAT(messages[0], testing::EndsWith("Status of worker threads in thread pool:"));
    EXPECT_THAT(messages[1], testing::EndsWith(" - Group: LoadProject: Pending/Running/Finished = 1/0/0"));
    EXPECT_THAT(messages[2], testing::EndsWith("   - [" + id.getAbbreviatedString() + "|Pending|SFC:000|\"Status\"]"));
    // Releases the job, whose future is waited for next.
    m_pool->removeJobGroupsFromInhibitStartList({LoadProject});
    ASSERT_TRUE(isReady(done));
}

namespace
{
// Receives AllThreadPoolGroupJobsFinished as the groove-processing handler does.
class GroupEndReceiver : public VxMessageListener<GroupEndReceiver>
{
public:
    GroupEndReceiver() { VxMessageHandler::registerMessageCallback(this, &GroupEndReceiver::onGroupEnd); }
    // Delivered by the message loop, so a test has to dispatch messages to see an entry here.
    void onGroupEnd(const VxMessageAllThreadPoolGroupJobsFinished& message) { groups.push_back(message.getPayload().getGroup()); }

    std::vector<VxJobGroupId> groups;
};

// Adds no pool or thread, because the component under test creates and registers its own.
class VxComponent_ThreadPoolTest : public ThreadPoolFixture
{
};
} // namespace

TEST_F(VxComponent_ThreadPoolTest, RegistersPoolAndThreadAndAnnouncesThroughTheMessageHandler)
{
    GroupEndReceiver receiver;
    VxComponent_ThreadPool component;
    EXPECT_EQ(component.getComponentId(), VX::Lifecycle::VxComponentId::ThreadPool);
    component.create();
    ASSERT_TRUE(InterfaceManager::isInterfaceRegistered<VxIThreadPool>());
    ASSERT_TRUE(InterfaceManager::isInterfaceRegistered<VxIThreadPoolMessageThread>());

    std::atomic<bool> ran{false};
    // A null completion function is accepted; the end shows through the group message instead.
    InterfaceManager::getTypedInterface<VxIThreadPool>()->launchJob("Job", [&] { ran = true; }, ClearGroove, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + poolTimeout;
    // The announcement is delivered on this thread, so a plain sleep would not see it. The loop
    // dispatches in slices of 5 ms until the group end arrives or the time is up.
    while (receiver.groups.empty() && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_TRUE(ran);
    EXPECT_THAT(receiver.groups, ElementsAre(ClearGroove));

    component.destroy();
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIThreadPool>());
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIThreadPoolMessageThread>());
}

namespace
{
// Notices that it should stop only after JUCE's own end of a pool has given up on it (five seconds for the job,
// half a second more for its worker), and then marks that it has run to its end.
class SlowToStopJob : public juce::ThreadPoolJob
{
public:
    // The flags belong to the test, since the pool deletes the job and the result has to outlive
    // it.
    SlowToStopJob(std::atomic<bool>& started, std::atomic<bool>& ended)
        : juce::ThreadPoolJob("Slow to stop")
        , m_started(started)
        , m_ended(ended)
    {
    }

    JobStatus runJob() override
    {
        m_started = true;
        while (!shouldExit())
            juce::Thread::sleep(1);
        // Six seconds is longer than the 5 plus 0.5 seconds after which JUCE gives up.
        juce::Thread::sleep(6000);
        // Set last, so it stays false if the worker is killed during the sleep.
        m_ended = true;
        return jobHasFinished;
    }

private:
    std::atomic<bool>& m_started;
    std::atomic<bool>& m_ended;
};
} // namespace

// A worker killed by force would also end this process ("exception not rethrown"): it ends its job instead, and
// the idle worker beside it ends too.
TEST(VxThreadPoolWorkersEnd, AJobSlowToStopRunsToItsEndAndNoWorkerIsKilled)
{
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    {
        // Two workers for one job: one is busy, the other idle.
        juce::ThreadPool pool(2);
        // True hands the job to the pool, which deletes it when it has finished.
        pool.addJob(new SlowToStopJob(started, ended), true);
        // A job that is still queued could be dropped without running, and ended would then stay
        // false.
        ASSERT_TRUE(waitUntil([&] { return started.load(); }));
        endThreadPoolWorkers(pool);
        // Checked before the pool's destructor runs, so the empty pool is the work of
        // endThreadPoolWorkers.
        EXPECT_EQ(pool.getNumJobs(), 0);
    }
    EXPECT_TRUE(ended);
}
