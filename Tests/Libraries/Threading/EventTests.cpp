/*
 * Tests three events with the same wait, signal and rearm calls. Those built on a condition
 * variable keep a signal until rearm, so any number of waits can pass; the one built on a promise
 * allows one signal and one wait and refuses rearm. Waits run on std::async threads, and the tests
 * watch their futures with a time limit.
 */
#include "Exception/OstrelException.h"
#include "Threading/Event_ConditionVariable.h"
#include "Threading/Event_NamedConditionVariable.h"
#include "Threading/Event_Promise.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>

using namespace Ostrel::Lib::Threading;
using Ostrel::Lib::Exception::OstrelException;

namespace
{
// Limit for things that should happen soon; it is used up only when a test fails.
constexpr auto eventTimeout = std::chrono::seconds(10);

enum class TestId
{
    First,
    Second
};

bool isReady(std::future<void>& future, std::chrono::milliseconds wait = eventTimeout)
{
    return future.wait_for(wait) == std::future_status::ready;
}
} // namespace

TEST(Event_ConditionVariable, SignalBeforeWaitPassesUntilRearmed)
{
    Event_ConditionVariable event;
    event.signal();
    auto waiter = std::async(std::launch::async, [&] { event.wait(); });
    ASSERT_TRUE(isReady(waiter));
    auto secondWaiter = std::async(std::launch::async, [&] { event.wait(); });
    ASSERT_TRUE(isReady(secondWaiter)) << "wait does not clear the signal";

    event.rearm();
    auto blockedWaiter = std::async(std::launch::async, [&] { event.wait(); });
    // A wait that wrongly passes has 20 ms to show itself.
    EXPECT_FALSE(isReady(blockedWaiter, std::chrono::milliseconds(20)));
    // Also needed for cleanup: the destructor of a std::async future waits for its task, so a
    // waiter that stays blocked would hang the test.
    event.signal();
    EXPECT_TRUE(isReady(blockedWaiter));
}

TEST(Event_NamedConditionVariable, OperationsWithIdActLikeThePlainOnes)
{
    Event_NamedConditionVariable<TestId> event(TestId::Second);
    EXPECT_EQ(event.getId(), TestId::Second);
    auto waiter = std::async(std::launch::async, [&] { event.wait(TestId::Second); });
    event.signal(TestId::Second);
    ASSERT_TRUE(isReady(waiter));
    event.rearm(TestId::Second);
    // Waits without the id on an event rearmed with it, which shows that both forms work on the
    // same state.
    auto blockedWaiter = std::async(std::launch::async, [&] { event.wait(); });
    EXPECT_FALSE(isReady(blockedWaiter, std::chrono::milliseconds(20)));
    event.signal();
    EXPECT_TRUE(isReady(blockedWaiter));
}

TEST(Event_Promise, FirstSignalReleasesTheWaiterAndBothWorkOnce)
{
    Event_Promise<TestId> event(TestId::First);
    auto waiter = std::async(std::launch::async, [&] { event.wait(TestId::First); });
    EXPECT_FALSE(event.isSignalled());
    event.signal(TestId::First);
    ASSERT_TRUE(isReady(waiter));
    // isReady is also true when wait threw; get would rethrow that exception here.
    waiter.get();
    EXPECT_TRUE(event.isSignalled());

    try
    {
        event.signal();
        FAIL() << "a second signal must throw";
    }
    catch (const std::future_error& error)
    {
        EXPECT_EQ(error.code(), std::future_errc::promise_already_satisfied);
    }
    try
    {
        // The first wait already took the future from the promise, and a promise hands it out
        // once.
        event.wait();
        FAIL() << "a second wait must throw";
    }
    catch (const std::future_error& error)
    {
        EXPECT_EQ(error.code(), std::future_errc::future_already_retrieved);
    }
}

TEST(Event_Promise, RearmIsRefused)
{
    Event_Promise<TestId> event(TestId::First);
    try
    {
        event.rearm();
        FAIL() << "rearm must throw";
    }
    catch (const OstrelException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "Rearm() not allowed for std::promise");
        // The expected name spells out the template argument, so renaming TestId or moving it to
        // another namespace changes this text.
        EXPECT_EQ(exception.getLocation().getFunction(),
                  "Ostrel::Lib::Threading::Event_Promise<enum `anonymous namespace'::TestId>::rearm");
        // Only the end is compared, because the directory depends on where the code was built.
        EXPECT_THAT(exception.getLocation().getFile(), testing::EndsWith("Event_Promise.h"));
    }
}
