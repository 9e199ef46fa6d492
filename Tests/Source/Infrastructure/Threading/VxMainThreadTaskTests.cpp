/*
 * Hands tasks to VxMainThreadTask from worker threads and from the message thread, and checks
 * where and when they run, what the call returns, and what becomes of exceptions and refused
 * posts. The test's own thread is the message thread, so a posted task moves only while the test
 * pumps the loop. Blocking calls from a worker therefore run in std::async while the test pumps
 * until their future is ready. Two tests end the loop early, by posting quit or by deleting the
 * JUCE initialiser, to see how callers are released.
 */
#include "Infrastructure/Messaging/VxMessageHandlerInterfaceBase.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Support/PumpMessages.h"
#include "Source/Infrastructure/ErrorHandler/ErrorHandlerFixture.h"
#include "Support/ThreadState.h"
#include "Support/WaitUntil.h"
#include "Util/ThreadId.h"

#include <gmock/gmock.h>

#include <atomic>
#include <fstream>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

using namespace VX::Threading;
using Quorvin::Test::pumpMessagesUntil;
using Quorvin::Test::threadState;
using Quorvin::Test::waitUntil;

namespace
{
// Limit for the waits in which the test thread does not pump messages.
constexpr auto taskTimeout = std::chrono::seconds(10);

// A made-up place in the source. Its function name comes back in the error reported for a throwing
// task, where it is compared.
const VxSourceLocationInfo taskSite("/src/Source/Site.cpp", 7, "VX::Site::post");

// The error handler and the message handler switched on, and a JUCE message loop whose thread is the test's
// thread.
class VxMainThreadTaskTest : public ErrorHandlerFixture
{
protected:

    // Lets the message loop run until the future is ready; answers whether it became ready in time.
    template <typename T>
    bool pumpUntilReady(std::future<T>& future)
    {
        // Polls the future with a zero wait between messages. Blocking on it here would deadlock,
        // because the worker may be waiting for a task that only this thread can run.
        return pumpMessagesUntil(
            [&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    }

    // Posts a marker and runs the loop until it has run: everything posted before it has run as well.
    bool pumpUntilEarlierPostsRan()
    {
        // Held by shared pointer, since the marker message can outlive this call when pumping runs
        // into its time limit.
        auto marker = std::make_shared<std::atomic<bool>>(false);
        if (!juce::MessageManager::callAsync([marker] { *marker = true; }))
            return false;
        return pumpMessagesUntil([marker] { return marker->load(); });
    }

    // Optional so that a test can delete the message manager halfway, while the rest of the
    // fixture lives on.
    std::optional<juce::ScopedJuceInitialiser_GUI> m_juce{std::in_place};
    const std::thread::id m_message_thread = std::this_thread::get_id();
};

} // namespace

TEST_F(VxMainThreadTaskTest, BlockingCallFromAWorkerReturnsAfterTheTaskRanOnTheMessageThread)
{
    std::atomic<bool> ran{false};
    // Needs no atomic: the task writes it before the blocking call returns, and the test reads it
    // only after worker.get().
    std::thread::id ranOn;
    auto worker = std::async(std::launch::async, [&] {
        const bool accepted = VxMainThreadTask::callBlocking(taskSite, [&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
        // Reads the flag on the worker right after the call returned; a call that did not wait
        // could still see false here.
        return std::make_pair(accepted, ran.load());
    });
    ASSERT_TRUE(pumpUntilReady(worker));
    const auto [accepted, ranBeforeReturn] = worker.get();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_EQ(ranOn, m_message_thread);
}

TEST_F(VxMainThreadTaskTest, WithoutTheMessageHandlerInterfaceTasksStillReachTheMessageThread)
{
    using VX::Messaging::VxMessageHandlerInterfaceBase;
    auto* handlerInterface = InterfaceManager::getTypedInterface<VxMessageHandlerInterfaceBase>();
    InterfaceManager::removeInterface<VxMessageHandlerInterfaceBase>();
    // Puts the interface back when the scope ends, also when a failed ASSERT leaves the test
    // early.
    struct Reregister
    {
        ~Reregister() { InterfaceManager::setInterface<VxMessageHandlerInterfaceBase>(object); }
        VxMessageHandlerInterfaceBase* object;
    } reregister{handlerInterface};

    bool ranDirectly = false;
    // Called on the message thread itself, so the task runs at once and no pumping is needed.
    EXPECT_TRUE(VxMainThreadTask::callBlocking(taskSite, [&] { ranDirectly = true; }));
    EXPECT_TRUE(ranDirectly);

    std::thread::id ranOn;
    auto worker = std::async(std::launch::async, [&] {
        return VxMainThreadTask::callBlocking(taskSite, [&] { ranOn = std::this_thread::get_id(); });
    });
    ASSERT_TRUE(pumpUntilReady(worker));
    EXPECT_TRUE(worker.get());
    EXPECT_EQ(ranOn, m_message_thread);
}

TEST_F(VxMainThreadTaskTest, NonBlockingCallFromAWorkerReturnsBeforeTheTaskRuns)
{
    // The message loop does not run until the worker has returned, so the task cannot have run by then.
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    auto worker = std::async(std::launch::async, [&] {
        return VxMainThreadTask::callNonBlocking(taskSite, [&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    // Waits without pumping on purpose. A call that waited for its task would never finish here
    // and would run into the time limit.
    ASSERT_EQ(worker.wait_for(taskTimeout), std::future_status::ready);
    EXPECT_TRUE(worker.get());
    EXPECT_FALSE(ran);
    ASSERT_TRUE(pumpMessagesUntil([&] { return ran.load(); }));
    EXPECT_EQ(ranOn, m_message_thread);
}

TEST_F(VxMainThreadTaskTest, OnTheMessageThreadTheTaskRunsBeforeTheCallReturns)
{
    struct Case
    {
        const char* name;
        std::function<bool(VxMainThreadTask::Task)> call;
    };
    // Flags 0, 1 and 2 must all run directly on this thread. In the last row the struct holds an
    // empty location and flags 0, and execute gets the real ones as arguments.
    const Case cases[] = {
        {"callBlocking", [](auto task) { return VxMainThreadTask::callBlocking(taskSite, task); }},
        {"callNonBlocking", [](auto task) { return VxMainThreadTask::callNonBlocking(taskSite, task); }},
        {"execute, flags 0", [](auto task) { return VxMainThreadTask::execute({taskSite, 0, task}); }},
        {"execute, flags 1", [](auto task) { return VxMainThreadTask::execute({taskSite, Blocking, task}); }},
        {"execute, flags 2", [](auto task) { return VxMainThreadTask::execute({taskSite, NonBlocking, task}); }},
        {"TaskData::execute, flags 2",
         [](auto task) { return VxMainThreadTask::TaskData{{}, 0, task}.execute(taskSite, NonBlocking); }},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        bool ran = false;
        EXPECT_TRUE(testCase.call([&] { ran = true; }));
        EXPECT_TRUE(ran);
    }
}

TEST_F(VxMainThreadTaskTest, ADirectRunPassesTheExceptionToTheCaller)
{
    // A direct run has a caller to throw to, so the exception goes there and the error handler
    // announces nothing.
    EXPECT_THROW(VxMainThreadTask::callBlocking(taskSite, [] { throw std::runtime_error("direct"); }),
                 std::runtime_error);
    EXPECT_TRUE(announcements().empty());
}

TEST_F(VxMainThreadTaskTest, AlwaysPostOnTheMessageThreadRunsTheTaskAfterTheCurrentWork)
{
    struct Case
    {
        const char* name;
        std::function<bool(VxMainThreadTask::Task)> call;
    };
    // AlwaysPost is 4, and NonBlocking | AlwaysPost is 2 | 4 = 6. In the first row the struct's
    // own flags are 0, so the posting can only come from the flags passed to execute.
    const Case cases[] = {
        {"TaskData::execute, flags 4",
         [](auto task) { return VxMainThreadTask::TaskData{{}, 0, task}.execute(taskSite, AlwaysPost); }},
        {"execute, flags 6",
         [](auto task) { return VxMainThreadTask::execute({taskSite, NonBlocking | AlwaysPost, task}); }},
        {"callAsync, flags 4", [](auto task) { return VxMainThreadTask::callAsync({taskSite, AlwaysPost, task}); }},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        bool ran = false;
        EXPECT_TRUE(testCase.call([&] { ran = true; }));
        EXPECT_FALSE(ran);
        // The marker is posted after the task, so once it has run the task has had its turn too.
        ASSERT_TRUE(pumpUntilEarlierPostsRan());
        EXPECT_TRUE(ran);
    }
}

TEST_F(VxMainThreadTaskTest, APostedTaskThatThrowsIsReportedAndStillWakesTheBlockingCaller)
{
    auto worker = std::async(std::launch::async, [] {
        return VxMainThreadTask::callBlocking(taskSite, [] { throw std::runtime_error("posted fault"); });
    });
    ASSERT_TRUE(pumpUntilReady(worker));
    // True means that the task was accepted and the wait ended, not that the task succeeded.
    EXPECT_TRUE(worker.get());

    const auto reported = announcements();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front().type, VX::ErrorHandling::VxErrorHandler::ErrorOccurred);
    EXPECT_EQ(reported.front().errorData->getLocation().getFunction(), "VX::Site::post");
}

TEST_F(VxMainThreadTaskTest, BothBlockingAndNonBlockingIsAnAssertionAndTheCallWaits)
{
    std::atomic<bool> ran{false};
    auto worker = std::async(std::launch::async, [&] {
        // Blocking | NonBlocking is 1 | 2 = 3. The worker returns true only if the task had run by
        // the time the call came back, so blocking wins.
        const bool accepted = VxMainThreadTask::callAsync({taskSite, Blocking | NonBlocking, [&] { ran = true; }});
        return accepted && ran;
    });
    ASSERT_TRUE(pumpUntilReady(worker));
    EXPECT_TRUE(worker.get());
    EXPECT_TRUE(m_log.contains(
        "Expression failed     : !IsBitSet(task_data.flags, MainThreadTaskFlags::NonBlocking | MainThreadTaskFlags::Blocking)"));
    EXPECT_TRUE(m_log.contains("VX::Threading::VxMainThreadTask::callAsync()"));
}

TEST_F(VxMainThreadTaskTest, AfterQuitWasPostedACallIsRefusedAndTheTaskNeverRuns)
{
    // Posts the quit message. From here on calls are refused at once, so the blocking one also
    // returns without anybody pumping.
    juce::MessageManager::getInstance()->stopDispatchLoop();

    std::atomic<bool> ran{false};
    auto blocking = std::async(std::launch::async,
                               [&] { return VxMainThreadTask::callBlocking(taskSite, [&] { ran = true; }); });
    ASSERT_EQ(blocking.wait_for(taskTimeout), std::future_status::ready);
    EXPECT_FALSE(blocking.get());
    auto nonBlocking = std::async(std::launch::async,
                                  [&] { return VxMainThreadTask::callNonBlocking(taskSite, [&] { ran = true; }); });
    ASSERT_EQ(nonBlocking.wait_for(taskTimeout), std::future_status::ready);
    EXPECT_FALSE(nonBlocking.get());

    // Deletes the message loop before the last look at the flag, so that a task still queued would
    // have had its final chance to run.
    m_juce.reset();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(m_log.contains("Expression failed     : message_loop_running"));
}

TEST_F(VxMainThreadTaskTest, ABlockingCallerIsReleasedWhenTheMessageLoopIsDeletedBeforeTheTaskRan)
{
    std::atomic<bool> ran{false};
    // Zero means that the worker has not yet published its thread id.
    std::atomic<std::int64_t> workerTid{0};
    auto worker = std::async(std::launch::async, [&] {
        workerTid = Ostrel::Lib::Util::currentThreadId();
        return VxMainThreadTask::callBlocking(taskSite, [&] { ran = true; });
    });
    // Nothing else makes the worker sleep: it sleeps only once it waits for its posted task.
    ASSERT_TRUE(waitUntil([&] { return workerTid != 0 && threadState(workerTid) == 'S'; }));

    // Deletes the loop while the task is still queued; this alone has to wake the worker, as
    // nothing pumps.
    m_juce.reset();
    ASSERT_EQ(worker.wait_for(taskTimeout), std::future_status::ready);
    // The post was accepted, so the answer is true although the task never ran. Callers cannot
    // take true as proof that it did.
    EXPECT_TRUE(worker.get());
    EXPECT_FALSE(ran);
}
