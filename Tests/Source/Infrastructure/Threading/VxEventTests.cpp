/*
 * Checks the names given to synchronization ids, and the log lines and failures of two events, one
 * waiting on a condition variable and one on a std::promise. Tracing is off until
 * setTraceEnabled(true), and LogCapture then collects what signal and wait write. Where a wait has
 * to block, it runs on a second thread through std::async while the test thread signals. Exact
 * line order is compared only after the two threads have been brought into a known order.
 */
#include "Infrastructure/Threading/SynchronizationId.h"
#include "Infrastructure/Threading/VxEvent_NamedConditionVariable.h"
#include "Infrastructure/Threading/VxEvent_Promise.h"
#include "Support/LogCapture.h"

#include <easylogging++.h>
#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <thread>

using namespace VX::Threading;
using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::EndsWith;

namespace
{
// Upper limit for waiting on the other thread, not an expected duration: each wait ends as soon as
// its condition holds.
constexpr auto namedEventTimeout = std::chrono::seconds(10);
}

TEST(SynchronizationId, Names)
{
    EXPECT_EQ(getSynchronizationIdName(SynchronizationId::SaveProject), "SaveProject");
    EXPECT_EQ(getSynchronizationIdName(SynchronizationId::LoadProject), "LoadProject");
    EXPECT_EQ(getSynchronizationIdName(SynchronizationId::SavingGrooveDataDone), "SavingGrooveDataDone");
    EXPECT_EQ(getSynchronizationIdName(SynchronizationId::MessageFilterThread), "MessageFilterThread");
    // A value without a name gives an empty string and no failure. The trace of signal further
    // down shows the same: id 7 leaves nothing between the parentheses.
    EXPECT_EQ(getSynchronizationIdName(static_cast<SynchronizationId>(4)), "");
    EXPECT_EQ(getSynchronizationIdName(static_cast<SynchronizationId>(-1)), "");
}

TEST(VxEvent_NamedConditionVariable, TracesOnlyWhenSwitchedOn)
{
    LogCapture capture;
    VxEvent_NamedConditionVariable event(SynchronizationId::MessageFilterThread);
    event.signal(SynchronizationId::MessageFilterThread);
    event.wait(SynchronizationId::MessageFilterThread);
    event.rearm(SynchronizationId::MessageFilterThread);
    EXPECT_TRUE(capture.messages().empty());

    event.setTraceEnabled(true);
    auto waiter = std::async(std::launch::async, [&] { event.wait(SynchronizationId::MessageFilterThread); });
    event.signal(SynchronizationId::MessageFilterThread);
    ASSERT_EQ(waiter.wait_for(namedEventTimeout), std::future_status::ready);
    // Signal and wait ran on two threads, so their lines may stand in either order. Dropping them
    // gives the exact list below a known start.
    capture.clear();

    event.signal(SynchronizationId::MessageFilterThread);
    event.wait(SynchronizationId::MessageFilterThread);
    event.rearm(SynchronizationId::MessageFilterThread);
    event.signal(static_cast<SynchronizationId>(7));
    EXPECT_THAT(capture.messages(),
                ElementsAre(EndsWith("[ Threading] Synchronization: VxEvent_ConditionVariable::signal(MessageFilterThread)"),
                            EndsWith("[ Threading] Synchronization: VxEvent_ConditionVariable::wait(MessageFilterThread)"),
                            EndsWith("[ Threading] Synchronization: VxEvent_ConditionVariable::wait(MessageFilterThread)"),
                            EndsWith("[ Threading] Synchronization: VxEvent_ConditionVariable::signal()")));
    EXPECT_EQ(capture.lines().front().level, static_cast<int>(el::Level::Debug));
}

TEST(VxEvent_Promise, TracesWaitAndSignalWhenSwitchedOn)
{
    LogCapture capture;
    VxEvent_Promise event(SynchronizationId::SaveProject);
    event.setTraceEnabled(true);
    auto waiter = std::async(std::launch::async, [&] { event.wait(SynchronizationId::SaveProject); });
    // Waits for the trace line of wait before signalling. Without this the signal could be logged
    // first and the ordered comparison below would fail at random.
    ASSERT_TRUE([&] {
        const auto deadline = std::chrono::steady_clock::now() + namedEventTimeout;
        while (capture.messages().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return !capture.messages().empty();
    }());
    event.signal(SynchronizationId::SaveProject);
    ASSERT_EQ(waiter.wait_for(namedEventTimeout), std::future_status::ready);
    EXPECT_THAT(capture.messages(),
                ElementsAre(EndsWith("[ Threading] Synchronization: VxEvent_Promise::wait(SaveProject)"),
                            EndsWith("[ Threading] Synchronization: VxEvent_Promise::signal(SaveProject)")));
    // A std::promise takes its value once, so a second signal throws instead of being ignored.
    EXPECT_THROW(event.signal(SynchronizationId::SaveProject), std::future_error);
}

TEST(VxEvent_Promise, RearmIsRefusedWithTheLocationOfTheTemplateMember)
{
    VxEvent_Promise event(SynchronizationId::LoadProject);
    try
    {
        event.rearm();
        FAIL() << "rearm must throw";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "Rearm() not allowed for std::promise");
        EXPECT_EQ(exception.getLocation().getFunction(),
                  "Ostrel::Lib::Threading::Event_Promise<enum VX::Threading::SynchronizationId>::rearm");
    }
}
