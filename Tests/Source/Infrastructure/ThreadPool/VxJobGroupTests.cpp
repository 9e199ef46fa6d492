/*
 * Runs job groups against a real thread pool and checks progress, completion, cancelling and
 * throwing functions. A job's finish callback puts a copy of its control object into the fixture's
 * queue; the test then passes the queue to the group with deliverJobFinished, so the bookkeeping
 * of finished jobs happens at a moment the test picks. The group owns the jobs, while the pool and
 * the tests work with raw pointers to them. A test therefore waits for the queue to fill before it
 * delivers, and the group is complete once its last job has been delivered.
 */
#include "Infrastructure/ThreadPool/VxJobGroup.h"
#include "Infrastructure/ThreadPool/VxJobWithParams.h"
#include "Source/Infrastructure/ErrorHandler/ErrorHandlerFixture.h"
#include "Support/WaitUntil.h"
#include "ThreadPoolTestSupport.h"

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <stdexcept>

using namespace VX::ThreadPool;
using Quorvin::Test::waitUntil;
using VX::Util::VxUuid;
using testing::ElementsAre;
using testing::HasSubstr;

namespace
{
// A one-shot gate that job bodies wait on; opened by the test.
class Gate
{
public:
    // May be called once; a second set_value on the same promise would throw std::future_error.
    void open() { m_promise.set_value(); }
    void wait() { m_future.wait(); }

private:
    std::promise<void> m_promise;
    // Initialised from m_promise, so it has to stay declared after it. Being shared, it lets
    // several jobs wait on the same gate.
    std::shared_future<void> m_future = m_promise.get_future().share();
};

std::string abbreviatedName(const VxJob* job)
{
    return job->getControlObject().getJobId().getAbbreviatedString();
}
} // namespace

// A job group over a real JUCE pool; JobFinished messages are collected and handed back by the test, as the
// thread-pool thread would do.
class VxJobGroupTest : public ErrorHandlerFixture
{
protected:
    VxJob* addJob(const juce::String& name, VxJob::Body body = [](VxJobControlObject&) {})
    {
        auto job = std::make_unique<VxJob>(name, VxUuid::createRandom(), m_group_id, std::move(body),
                                           [this](VxJobControlObject& control) {
                                               // Brings the job to its maximum even if the body
                                               // stopped early or threw, so a finished job reads
                                               // 100 in the tests below.
                                               control.setProgress(control.getMaximum());
                                               queue(control);
                                           });
        // Taken before the hand-over, since an accepted job belongs to the group afterwards.
        VxJob* raw = job.get();
        EXPECT_TRUE(m_group->addJob(job));
        return raw;
    }

    void queue(const VxJobControlObject& control)
    {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(control);
    }

    std::size_t queuedCount()
    {
        std::lock_guard lock(m_mutex);
        return m_queued.size();
    }

    // Hands every collected JobFinished to the group; answers the result of the last one.
    bool deliverJobFinished()
    {
        // The queue is emptied under the lock but delivered outside it: jobFinished runs
        // completion functions and group code, and a call from there back into queue would block
        // on the same mutex. With nothing collected the answer is false.
        std::vector<VxJobControlObject> queued;
        {
            std::lock_guard lock(m_mutex);
            queued.swap(m_queued);
        }
        bool allFinished = false;
        for (const auto& control : queued)
            allFinished = m_group->jobFinished(control);
        return allFinished;
    }

    int stdExceptionsAnnounced()
    {
        int count = 0;
        for (const auto& announcement : announcements())
            count += announcement.type == VX::ErrorHandling::VxErrorHandler::ErrorOccurred &&
                             announcement.errorData->getErrorCode() == VX::ErrorHandling::ErrorCode::Exception::StdException
                         ? 1
                         : 0;
        return count;
    }

    VxJobGroupId m_group_id = GrooveProcessing;
    juce::ThreadPool m_pool{2};
    RecordingAnnouncer m_announcer;
    std::shared_ptr<RecordingConsumer> m_consumer = std::make_shared<RecordingConsumer>();
    // Declared after the pool and the announcer it is given, so it is destroyed before them. The
    // callback is the way by which the group itself reports jobs it stops before they start.
    std::unique_ptr<VxJobGroup> m_group = std::make_unique<VxJobGroup>(
        m_group_id, &m_pool, m_announcer, [this](const VxJobControlObject& control) { queue(control); });

private:
    std::mutex m_mutex;
    std::vector<VxJobControlObject> m_queued;
};

// Position n of the three lists describes job n of one group, so they have equal length.
struct ProgressCase
{
    std::vector<int> values;
    std::vector<int> maxima;
    std::vector<int> weights;
    double expected;
};

TEST_F(VxJobGroupTest, GroupProgressIsTheWeightedSumTruncatedPerJob)
{
    // Two equal jobs have shares of 50, so 50/100 and 100/100 give 25 + 50 = 75. Three complete
    // jobs give 33 each after truncation, hence 99 and not 100. For 3/4 and 10/40 the parts 37.5
    // and 12.5 are cut to 37 and 12, together 49. A weight of 10 beside a weight of 0 yields 16
    // and 83, so weight 0 does not mean no share.
    const std::vector<ProgressCase> cases{
        {{50, 100}, {100, 100}, {0, 0}, 75.0},
        {{100, 100, 100}, {100, 100, 100}, {0, 0, 0}, 99.0},
        {{100, 100}, {100, 100}, {10, 0}, 99.0},
        {{100, 0}, {100, 100}, {10, 0}, 16.0},
        {{0, 100}, {100, 100}, {10, 0}, 83.0},
        {{3, 10}, {4, 40}, {0, 0}, 49.0},
        // A job with nothing to do counts as complete.
        {{0, 0}, {0, 100}, {0, 0}, 50.0},
    };
    for (const auto& testCase : cases)
    {
        auto group = std::make_unique<VxJobGroup>(m_group_id, &m_pool, m_announcer, [](const VxJobControlObject&) {});
        auto consumer = std::make_shared<RecordingConsumer>();
        group->attachConsumer(consumer, m_group_id);
        std::vector<VxJob*> jobs;
        for (std::size_t index = 0; index < testCase.values.size(); ++index)
        {
            auto job = std::make_unique<VxJob>("J", VxUuid::createRandom(), m_group_id, nullptr, nullptr);
            job->getControlObject().setMaximum(testCase.maxima[index]);
            job->getControlObject().setWeight(testCase.weights[index]);
            jobs.push_back(job.get());
            ASSERT_TRUE(group->addJob(job));
        }
        // Progress is set after all jobs are in the group, since a job's share depends on the
        // others.
        for (std::size_t index = 0; index < jobs.size(); ++index)
            jobs[index]->getControlObject().setProgress(testCase.values[index]);
        ASSERT_FALSE(consumer->percents().empty());
        EXPECT_EQ(consumer->percents().back(), testCase.expected) << "case with first value " << testCase.values[0];
        EXPECT_EQ(group->getProgress(), testCase.expected);
    }
}

TEST_F(VxJobGroupTest, ProgressAboveTheMaximumIsClampedAndStillReported)
{
    m_group->attachConsumer(m_consumer, m_group_id);
    VxJob* job = addJob("Clamp");
    m_log.clear();
    job->getControlObject().setProgress(150);
    EXPECT_EQ(job->getControlObject().getValue(), 100);
    EXPECT_TRUE(m_log.contains("Job reported higher value than configured max values. ["));
    EXPECT_EQ(m_consumer->percents().back(), 100.0);
    EXPECT_TRUE(m_log.contains("Progress (Thread/Group): 100 /100% (Num threads:1)"));

    // The lower end is not clamped: a negative value is stored as it is.
    job->getControlObject().setProgress(-5);
    EXPECT_EQ(job->getControlObject().getValue(), -5);
}

TEST_F(VxJobGroupTest, WithoutConsumerProgressChangesNothing)
{
    VxJob* job = addJob("Quiet");
    m_log.clear();
    job->getControlObject().setProgress(50);
    EXPECT_EQ(m_group->getProgress(), 0.0);
    EXPECT_FALSE(m_log.contains("Progress (Thread/Group)"));
}

TEST_F(VxJobGroupTest, FinishedJobsAreAnnouncedBeforeTheGroupAndCompletionFunctionsRun)
{
    m_group->attachConsumer(m_consumer, m_group_id);
    std::vector<std::string> completions;
    VxJob* first = addJob("A");
    VxJob* second = addJob("B");
    first->getControlObject().setCompletionFunction([&](VxJobControlObject& c) { completions.push_back("A:" + std::to_string(c.getValue())); });
    second->getControlObject().setCompletionFunction([&](VxJobControlObject&) { completions.push_back("B"); });
    // With false the pool does not delete the job when it is done, because the group owns it.
    m_pool.addJob(first, false);
    ASSERT_TRUE(waitUntil([&] { return queuedCount() == 1; }));
    EXPECT_FALSE(deliverJobFinished());
    m_pool.addJob(second, false);
    ASSERT_TRUE(waitUntil([&] { return queuedCount() == 1; }));
    // The message is queued while the pool may still hold the job; waiting here makes sure the
    // pool has let go of it before the group is completed.
    ASSERT_TRUE(m_pool.waitForJobToFinish(second, 10000));
    EXPECT_TRUE(deliverJobFinished());

    EXPECT_THAT(m_announcer.events(), ElementsAre("43:" + abbreviatedName(first), "43:" + abbreviatedName(second),
                                                  "44:3:0:2"));
    EXPECT_THAT(m_announcer.groupJobIds().front(),
                ElementsAre(first->getControlObject().getJobId(), second->getControlObject().getJobId()));
    EXPECT_THAT(completions, ElementsAre("A:100", "B"));
    EXPECT_THAT(m_consumer->calls(), ElementsAre("start:3", "stop"));
    EXPECT_TRUE(m_log.contains("JobGroup [GrooveProcessing] : All threads finished."));
    EXPECT_TRUE(m_log.contains("Group: GrooveProcessing: Pending/Running/Finished = 0/0/2"));
    EXPECT_TRUE(m_log.contains("SFC:110|\"B\"] : Job finished, Function VX::ThreadPool::VxJobGroup::jobFinished()"));
}

TEST_F(VxJobGroupTest, StopReportsJobsNotStartedAtOnceAndAsksRunningJobsToExit)
{
    Gate running;
    std::atomic<bool> sawExitRequest{false};
    std::atomic<int> completions{0};
    VxJob* runningJob = addJob("Running", [&](VxJobControlObject& control) {
        running.open();
        while (!control.getOwner()->shouldExit())
            juce::Thread::sleep(1);
        sawExitRequest = true;
    });
    VxJob* waitingJob = addJob("Waiting", [](VxJobControlObject&) { FAIL() << "a stopped job never runs"; });
    runningJob->getControlObject().setCompletionFunction([&](VxJobControlObject&) { ++completions; });
    waitingJob->getControlObject().setCompletionFunction([&](VxJobControlObject&) { ++completions; });
    m_pool.addJob(runningJob, false);
    // Without this wait the stop could come before the body runs, and the job would count as not
    // started.
    running.wait();

    m_group->requestStopAllJobs();
    EXPECT_TRUE(m_group->isCancelled());
    EXPECT_TRUE(waitingJob->getControlObject().isFinished());
    EXPECT_TRUE(waitingJob->getControlObject().isCancelled());
    EXPECT_TRUE(runningJob->getControlObject().isCancelled());
    EXPECT_FALSE(runningJob->getControlObject().isFinished());
    // One message comes from the stop itself, for the waiting job, the other from the running job
    // once its body has seen the exit request. The flag is set before that second message is
    // queued, so it can be checked right after.
    ASSERT_TRUE(waitUntil([&] { return queuedCount() == 2; }));
    EXPECT_TRUE(sawExitRequest);

    m_log.clear();
    EXPECT_TRUE(deliverJobFinished());
    EXPECT_TRUE(m_log.contains("\"Waiting\"] : Job already finished. Nothing to do."));
    // Waiting was finished by the stop already, so its delivery skips the completion function and
    // just Running's is counted.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(m_announcer.events().back(), "44:3:1:2");

    auto refused = std::make_unique<VxJob>("Late", VxUuid::createRandom(), m_group_id, nullptr, nullptr);
    EXPECT_FALSE(m_group->addJob(refused));
    // A refused job stays with the caller.
    EXPECT_NE(refused, nullptr);
    EXPECT_TRUE(m_log.contains("Job requested to add but group is cancelled. Job NOT added."));
}

TEST_F(VxJobGroupTest, JobStoppedWhileQueuedNeverRunsItsBody)
{
    juce::ThreadPool singleWorker(1);
    Gate blockerStarted;
    Gate releaseBlocker;
    // Occupies the single worker, so the job added next stays in the pool's queue until the gate
    // opens.
    singleWorker.addJob([&] {
        blockerStarted.open();
        releaseBlocker.wait();
    });
    blockerStarted.wait();

    std::atomic<bool> bodyRan{false};
    VxJob* queuedJob = addJob("Queued", [&](VxJobControlObject&) { bodyRan = true; });
    singleWorker.addJob(queuedJob, false);
    m_group->requestStopAllJobs();
    EXPECT_EQ(queuedCount(), 1u);

    releaseBlocker.open();
    ASSERT_TRUE(waitUntil([&] { return !singleWorker.contains(queuedJob); }));
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(queuedCount(), 1u) << "its end was reported once, by the stop";
    EXPECT_TRUE(deliverJobFinished());
}

TEST_F(VxJobGroupTest, ThrowingBodyIsReportedAndTheJobStillEnds)
{
    VxJob* job = addJob("Thrower", [](VxJobControlObject&) { throw std::runtime_error("body failed"); });
    m_pool.addJob(job, false);
    ASSERT_TRUE(waitUntil([&] { return queuedCount() == 1; }));
    ASSERT_TRUE(m_pool.waitForJobToFinish(job, 10000));
    EXPECT_TRUE(m_log.contains("Thread pool job finishing. Name: Thrower, ThreadId: "));
    EXPECT_EQ(stdExceptionsAnnounced(), 1);
    EXPECT_TRUE(job->isStarted());
    EXPECT_TRUE(job->hasFinishedRunning());
    EXPECT_EQ(job->getControlObject().getValue(), 100);
    EXPECT_TRUE(deliverJobFinished());
}

TEST_F(VxJobGroupTest, ThrowingCompletionFunctionStillCompletesTheGroup)
{
    VxJob* job = addJob("A");
    job->getControlObject().setCompletionFunction([](VxJobControlObject&) { throw std::runtime_error("completion failed"); });
    m_pool.addJob(job, false);
    ASSERT_TRUE(waitUntil([&] { return queuedCount() == 1; }));
    // The exception does not leave the delivery; the job still counts and the group completes.
    EXPECT_TRUE(deliverJobFinished());
    EXPECT_EQ(stdExceptionsAnnounced(), 1);
    EXPECT_TRUE(m_log.contains(": Job finished, Function VX::ThreadPool::VxJobGroup::jobFinished()"));
    EXPECT_EQ(m_announcer.events().back(), "44:3:0:1");
}

TEST_F(VxJobGroupTest, ProgressTextFollowsTheRunningJobs)
{
    m_group->attachConsumer(m_consumer, m_group_id);
    Gate release;
    std::atomic<int> started{0};
    auto body = [&](VxJobControlObject&) {
        ++started;
        release.wait();
    };
    VxJob* a = addJob("A", body);
    VxJob* b = addJob("B", body);
    m_pool.addJob(a, false);
    m_pool.addJob(b, false);
    // Needs two workers at once, which m_pool has; with one, the second body would never start
    // while the gate is shut.
    ASSERT_TRUE(waitUntil([&] { return started == 2 && a->isRunning() && b->isRunning(); }));

    a->getControlObject().setProgress(100);
    b->getControlObject().setProgress(20);
    // A contributes 50 and B 20 percent of its 50, which is 10. The update came from B, yet the
    // text names A, so the text is not simply that of the reporting job.
    EXPECT_EQ(m_consumer->percents().back(), 60.0);
    EXPECT_EQ(m_consumer->texts().back(), "A");
    b->getControlObject().setProgress(100);
    EXPECT_EQ(m_consumer->texts().back(), "B");
    // Both values are at the maximum, but the bodies still wait at the gate, so the jobs count as
    // running.
    EXPECT_EQ(m_group->getStatusText(), "Group: GrooveProcessing: Pending/Running/Finished = 0/2/0");

    release.open();
    ASSERT_TRUE(waitUntil([&] { return queuedCount() == 2; }));
    EXPECT_TRUE(deliverJobFinished());
}

TEST_F(VxJobGroupTest, JobWithParamsGetsItsParameterObject)
{
    struct SideIndex : VxJobFunctorParams
    {
        int side = 3;
    };
    std::atomic<int> seenSide{-1};
    auto job = std::make_unique<VxJobWithParams>(
        "Side", VxUuid::createRandom(), m_group_id,
        [&](VxJobControlObject&, std::shared_ptr<VxJobFunctorParams> params) {
            // A parameter object of another type would give a null pointer here.
            seenSide = std::dynamic_pointer_cast<SideIndex>(params)->side;
        },
        std::make_shared<SideIndex>(), [this](VxJobControlObject& control) { queue(control); });
    // addJob takes a unique_ptr to VxJob by reference, to which a pointer to the derived type
    // cannot bind, so ownership is moved into a base pointer first.
    std::unique_ptr<VxJob> owned = std::move(job);
    VxJob* raw = owned.get();
    ASSERT_TRUE(m_group->addJob(owned));
    m_pool.addJob(raw, false);
    ASSERT_TRUE(waitUntil([&] { return queuedCount() == 1; }));
    EXPECT_EQ(seenSide, 3);
    ASSERT_TRUE(m_pool.waitForJobToFinish(raw, 10000));
    // Unlike the plain job in the test with the throwing body, this one leaves no such line in the
    // log.
    EXPECT_FALSE(m_log.contains("Thread pool job finishing. Name: Side"));
    EXPECT_TRUE(deliverJobFinished());
}
