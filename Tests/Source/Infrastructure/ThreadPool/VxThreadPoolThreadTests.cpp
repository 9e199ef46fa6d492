/*
 * Drives a thread that takes posted messages off a queue and hands them to a handler. The fixture
 * registers that thread under VxIThreadPoolMessageThread, which is how free functions such as
 * queueThreadPoolMessage and startThreadPoolJob reach it. The handler turns each call into a short
 * text, and the tests compare the resulting list with the order they posted in. Where a test needs
 * messages to pile up, it holds the handler inside CancelAll, posts more, and then releases it.
 */
#include "Exception/OstrelException.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "Infrastructure/ThreadPool/VxThreadPoolThread.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "ThreadPoolFixture.h"
#include "Support/WaitUntil.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

using namespace VX::ThreadPool;
using Quorvin::Test::waitUntil;
using VX::Util::VxUuid;
using testing::ElementsAre;
using testing::HasSubstr;

namespace
{
// Records the kind and job id of every message handed over; fails when two are handled at once.
class RecordingHandler : public VxIThreadPoolMessageHandler
{
public:
    void handleMessage(std::shared_ptr<VxTPMessageAddJobNoParam> message) override
    {
        record("Add:" + message->getPayload().getName().toStdString());
    }
    void handleMessage(std::shared_ptr<VxTPMessageAddJobWithParam> message) override
    {
        record("AddWithParam:" + message->getPayload().getName().toStdString());
    }
    void handleMessage(std::shared_ptr<VxTPMessageStartJob> message) override
    {
        record("Start:" + message->getPayload().getJobId().getAbbreviatedString());
    }
    void handleMessage(std::shared_ptr<VxTPMessageJobFinished>) override { record("Finished"); }
    void handleMessage(std::shared_ptr<VxTPMessageCancelAllJobsInGroup> message) override
    {
        record("CancelGroup:" + std::to_string(message->getPayload().getGroup()));
    }
    // The entry is recorded before m_inside_cancel_all is set, so a test that sees the flag knows
    // the message has left the queue. The throw comes after the hold, which lets a test queue
    // something behind a message that is about to fail.
    void handleMessage(std::shared_ptr<VxTPMessageCancelAllJobs>) override
    {
        record("CancelAll");
        m_inside_cancel_all = true;
        while (m_hold_cancel_all)
            std::this_thread::yield();
        if (m_throw_on_cancel_all)
            throw std::runtime_error("handler failed");
    }

    // Returns a copy made under the lock, so a test can poll or iterate while the pool thread goes
    // on appending.
    std::vector<std::string> handled()
    {
        std::lock_guard lock(m_mutex);
        return m_handled;
    }

    std::atomic<bool> m_throw_on_cancel_all{false};
    std::atomic<bool> m_hold_cancel_all{false};
    // The handler sets this but does not clear it; a test that holds a second time must reset it
    // first.
    std::atomic<bool> m_inside_cancel_all{false};
    std::atomic<bool> m_overlap{false};

private:
    void record(std::string entry)
    {
        // exchange returns the previous value, so true means another call is still between this
        // line and the reset below. Only the recording is covered, not the hold in CancelAll,
        // which comes after record has returned.
        if (m_inside.exchange(true))
            m_overlap = true;
        {
            // Taken after the check above: locking first would make the callers queue up here, and
            // an overlap could no longer be noticed.
            std::lock_guard lock(m_mutex);
            m_handled.push_back(std::move(entry));
        }
        m_inside = false;
    }

    std::atomic<bool> m_inside{false};
    std::mutex m_mutex;
    std::vector<std::string> m_handled;
};

std::shared_ptr<VX::ThreadPool::VxMessageBase> addJobMessage(const std::string& name, const VxUuid& id)
{
    return std::make_shared<VxTPMessageAddJobNoParam>(VxMessagePayloadAddThreadPoolJobNoParams(name, id, StandAlone));
}
} // namespace

class VxThreadPoolThreadTest : public ThreadPoolFixture
{
protected:
    void SetUp() override
    {
        ThreadPoolFixture::SetUp();
        // The thread gets a plain pointer to the handler, so the handler must outlive it.
        // m_handler is declared before m_thread and is therefore destroyed after it.
        m_thread = std::make_unique<VxThreadPoolThread>(&m_handler);
        m_thread->start();
        InterfaceManager::setInterface<VxIThreadPoolMessageThread>(m_thread.get());
    }

    void TearDown() override
    {
        // The registration refers to the thread by plain pointer, so it goes before the thread
        // does. The order is the reverse of SetUp.
        InterfaceManager::removeInterface<VxIThreadPoolMessageThread>();
        m_thread.reset();
        ThreadPoolFixture::TearDown();
    }

    RecordingHandler m_handler;
    std::unique_ptr<VxThreadPoolThread> m_thread;
};

// Each of the 50 rounds adds two entries and the group cancel one more, so 101 are expected.
// Waiting for the count first means the comparison sees a complete list.
TEST_F(VxThreadPoolThreadTest, MessagesOfOneThreadAreHandedOverInQueueOrder)
{
    std::vector<std::string> expected;
    for (int index = 0; index < 50; ++index)
    {
        const auto id = VxUuid::createRandom();
        queueThreadPoolMessage(addJobMessage("J" + std::to_string(index), id));
        startThreadPoolJob(id);
        expected.push_back("Add:J" + std::to_string(index));
        expected.push_back("Start:" + id.getAbbreviatedString());
    }
    stopAllThreadPoolJobsOfGroup(LoadProject, VX_SOURCE_LOCATION());
    // The handler prints the group as a number, and LoadProject has the value 6.
    expected.push_back("CancelGroup:6");
    ASSERT_TRUE(waitUntil([&] { return m_handler.handled().size() == expected.size(); }));
    EXPECT_EQ(m_handler.handled(), expected);
    EXPECT_TRUE(m_log.contains("Dispatching message StartJob, Payload:  JobId: "));
    EXPECT_TRUE(m_log.contains("Queueing message AddJobNoParam, Payload: ["));
}

TEST_F(VxThreadPoolThreadTest, MessagesOfSeveralThreadsAreHandledOneAtATimeInEachThreadsOrder)
{
    constexpr int perThread = 200;
    std::vector<std::thread> producers;
    for (int producer = 0; producer < 4; ++producer)
        producers.emplace_back([producer] {
            // perThread is a constexpr constant of which only the value is read, so the lambda
            // needs no capture for it.
            for (int index = 0; index < perThread; ++index)
                queueThreadPoolMessage(
                    addJobMessage(std::to_string(producer) + ":" + std::to_string(index), VxUuid::createRandom()));
        });
    for (auto& producer : producers)
        producer.join();
    // Four producers with 200 messages each make 800 entries.
    ASSERT_TRUE(waitUntil([&] { return m_handler.handled().size() == 4 * perThread; }));
    EXPECT_FALSE(m_handler.m_overlap);
    // Holds the index expected next from each producer. Producers may interleave freely; only the
    // order within one producer is checked.
    std::vector<int> next(4, 0);
    for (const auto& entry : m_handler.handled())
    {
        // In "Add:2:17" the prefix fills positions 0 to 3, so position 4 is the producer digit 2,
        // and next[2] must be 17 by then. This relies on producer numbers having a single digit.
        const int producer = entry[4] - '0';
        EXPECT_EQ(entry, "Add:" + std::to_string(producer) + ":" + std::to_string(next[producer]));
        ++next[producer];
    }
}

TEST_F(VxThreadPoolThreadTest, AfterTheStopMessagesAreDismissed)
{
    m_thread->requestStop();
    // requestStop only asks for the end; the message must not be sent before the loop has really
    // ended.
    ASSERT_TRUE(waitUntil([&] { return m_thread->isFinished(); }));
    auto message = addJobMessage("Late", VxUuid::createRandom());
    // The only strong reference is moved into the call below, so the watcher expires only if
    // nobody keeps the message.
    std::weak_ptr<VX::ThreadPool::VxMessageBase> watcher = message;
    m_log.clear();
    queueThreadPoolMessage(std::move(message));
    EXPECT_TRUE(watcher.expired()) << "the dismissed message is released";
    EXPECT_TRUE(m_log.contains("Received thread pool message for queueing: AddJobNoParam, Payload: ["));
    EXPECT_TRUE(m_log.contains("Program is shutting down, so message is not queued and thus dismissed."));
    EXPECT_TRUE(m_handler.handled().empty());
}

// Whoever waits for a job's finish function must hear of a job that the stopping thread drops.
TEST_F(VxThreadPoolThreadTest, AJobDroppedByTheStopHasItsFinishFunctionRunAsRefused)
{
    // The members are atomic because the finish function may run on another thread than the one
    // that reads them.
    struct Outcome
    {
        std::atomic<int> calls{0};
        std::atomic<bool> finished{false};
        std::atomic<bool> cancelled{false};
    };
    const auto jobWithFinish = [](const std::string& name, Outcome& outcome) {
        VxMessagePayloadAddThreadPoolJobNoParams payload(name, VxUuid::createRandom(), LoadProject);
        payload.setFinishFunction([&outcome](VxJobControlObject& control) {
            outcome.finished = control.isFinished();
            outcome.cancelled = control.isCancelled();
            // Counted last, so whoever sees the call counted also sees both flags as it left them.
            ++outcome.calls;
        });
        return std::make_shared<VxTPMessageAddJobNoParam>(std::move(payload));
    };

    // Queued behind a message that is still being handled when the stop comes.
    Outcome queuedBeforeTheStop;
    // The order matters: the handler is held first, the job is queued behind it, and the stop is
    // requested before the release. If the handler were released before the stop, the thread could
    // still take the job and handle it.
    m_handler.m_hold_cancel_all = true;
    queueThreadPoolMessage(std::make_shared<VxTPMessageCancelAllJobs>(VX::ThreadPool::VxMessageEmptyPayload()));
    ASSERT_TRUE(waitUntil([&] { return m_handler.m_inside_cancel_all.load(); }));
    queueThreadPoolMessage(jobWithFinish("Queued", queuedBeforeTheStop));
    m_thread->requestStop();
    m_handler.m_hold_cancel_all = false;
    ASSERT_TRUE(waitUntil([&] { return m_thread->isFinished(); }));

    // Sent after the stop.
    Outcome sentAfterTheStop;
    queueThreadPoolMessage(jobWithFinish("Late", sentAfterTheStop));

    // There is no wait here: the queued job must be settled by the time the thread is finished,
    // and the late one before queueThreadPoolMessage returns.
    for (const auto* outcome : {&queuedBeforeTheStop, &sentAfterTheStop})
    {
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->finished);
        EXPECT_TRUE(outcome->cancelled);
    }
    // Neither job left an "Add:" entry, so both were refused without reaching the handler.
    EXPECT_THAT(m_handler.handled(), ElementsAre("CancelAll"));
}

TEST_F(VxThreadPoolThreadTest, WaitingForTheQueueEndsOnceWhatWasQueuedBeforeIsHandledOrDismissed)
{
    const auto holdInCancelAll = [this] {
        // Still true from an earlier hold; without the reset the wait below would succeed before
        // the new message is being handled.
        m_handler.m_inside_cancel_all = false;
        m_handler.m_hold_cancel_all = true;
        queueThreadPoolMessage(std::make_shared<VxTPMessageCancelAllJobs>(VX::ThreadPool::VxMessageEmptyPayload()));
        return waitUntil([&] { return m_handler.m_inside_cancel_all.load(); });
    };
    const auto waitForQueue = [this] {
        // Waits on a thread of its own, so that the test can release the handler meanwhile. The
        // future must be kept, because the destructor of a future from std::async blocks until the
        // task is done.
        return std::async(std::launch::async, [this] { m_thread->waitUntilQueuedMessagesHandled(); });
    };

    // Behind a message whose handler fails.
    m_handler.m_throw_on_cancel_all = true;
    ASSERT_TRUE(holdInCancelAll());
    queueThreadPoolMessage(addJobMessage("Behind", VxUuid::createRandom()));
    auto handled = waitForQueue();
    // Both messages are still outstanding while the handler is held, so the wait must not end
    // within these 100 ms.
    EXPECT_NE(handled.wait_for(std::chrono::milliseconds(100)), std::future_status::ready);
    m_handler.m_hold_cancel_all = false;
    ASSERT_EQ(handled.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Compared without polling: the end of the wait itself promises that the failed message and
    // the one behind it are done.
    EXPECT_THAT(m_handler.handled(), ElementsAre("CancelAll", "Add:Behind"));

    // Dropped by the stop.
    m_handler.m_throw_on_cancel_all = false;
    ASSERT_TRUE(holdInCancelAll());
    queueThreadPoolMessage(addJobMessage("Dropped", VxUuid::createRandom()));
    auto dismissed = waitForQueue();
    // Requested before the release, so the thread meets the stop as soon as it leaves the handler.
    m_thread->requestStop();
    m_handler.m_hold_cancel_all = false;
    ASSERT_EQ(dismissed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The list continues from the first half. "Add:Dropped" is absent, yet the wait ended.
    EXPECT_THAT(m_handler.handled(), ElementsAre("CancelAll", "Add:Behind", "CancelAll"));
}

TEST_F(VxThreadPoolThreadTest, UnknownMessageIsAnAssertionAndTheLoopGoesOn)
{
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsDisabled);
    using AllJobsFinishedMessage = VX::ThreadPool::VxMessage<AllJobsFinished, VX::ThreadPool::VxMessageEmptyPayload, VX::ThreadPool::VxMessageFlags<0>>;
    // The handler interface has no overload for this message type, so it cannot be handed over and
    // leaves no entry.
    queueThreadPoolMessage(std::make_shared<AllJobsFinishedMessage>(VX::ThreadPool::VxMessageEmptyPayload()));
    queueThreadPoolMessage(std::make_shared<VxTPMessageCancelAllJobs>(VX::ThreadPool::VxMessageEmptyPayload()));
    // The single entry comes from the message queued behind the unknown one, which shows that the
    // loop survived it.
    ASSERT_TRUE(waitUntil([&] { return m_handler.handled().size() == 1; }));
    EXPECT_THAT(m_handler.handled(), ElementsAre("CancelAll"));
    EXPECT_TRUE(m_log.contains("!\"Unknownm thread pool message.\""));
}

TEST_F(VxThreadPoolThreadTest, AThrowingHandlerEndsOnlyItsPass)
{
    m_handler.m_throw_on_cancel_all = true;
    queueThreadPoolMessage(std::make_shared<VxTPMessageCancelAllJobs>(VX::ThreadPool::VxMessageEmptyPayload()));
    // A default-constructed id is all zeros, hence the abbreviated "0000...0000" below.
    startThreadPoolJob(VxUuid());
    ASSERT_TRUE(waitUntil([&] { return m_handler.handled().size() == 2; }));
    EXPECT_THAT(m_handler.handled(), ElementsAre("CancelAll", "Start:0000...0000"));
    // The handler's exception does not vanish: it shows up as an announcement.
    EXPECT_FALSE(announcements().empty());
}

// Uses TEST and not the fixture, so no thread is registered and the interface lookup throws
// through to the caller.
TEST(VxThreadPoolPosting, WithoutThreadNothingIsQueuedAndTheCallerGetsTheException)
{
    try
    {
        startThreadPoolJob(VxUuid::createRandom());
        FAIL() << "expected an exception";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        EXPECT_THAT(exception.getDescription(), HasSubstr("Interface not found: class VX::ThreadPool::VxIThreadPoolMessageThread"));
    }
}

TEST_F(VxThreadPoolThreadTest, NameAndType)
{
    EXPECT_EQ(m_thread->getName(), "VxThreadPoolThread");
    EXPECT_EQ(m_thread->getThreadType(), VX::Lifecycle::VxAsyncTaskId::ThreadPoolThread);
}
