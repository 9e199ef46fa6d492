/*
 * Runs the watchdog thread against a live message queue and compares the heartbeats it sent with
 * those that were received. The test thread is the message thread, so heartbeats are delivered
 * only while pumpUntil runs; a plain waitUntil leaves them queued. To compare final counts, a test
 * requests the stop, pumps until the thread has finished, reads the sent count and then pumps
 * until the received count matches.
 */
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Support/WaitUntil.h"
#include "Test/Utilities/VxWatchdog.h"
#include "Test/VxTestManager.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{
class VxWatchdogTest : public testing::Test
{
protected:
    void SetUp() override { m_message_handler.create(); }
    void TearDown() override { m_message_handler.destroy(); }

    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(10));
    }

    // Declared first, so JUCE is initialised before the log and the message handler are built and
    // shut down after both are gone.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
};
} // namespace

TEST_F(VxWatchdogTest, HeartbeatsReachTheMessageThreadQuietlyUntilTheStop)
{
    VX::Test::Util::VxWatchdog watchdog;
    EXPECT_EQ(watchdog.getName(), "VxWatchdog");
    EXPECT_EQ(watchdog.getThreadType(), VX::Lifecycle::VxAsyncTaskId::Watchdog);
    m_log.clear(); // the registration of the heartbeat receiver names the message
    const auto started = std::chrono::steady_clock::now();
    watchdog.start();

    ASSERT_TRUE(pumpUntil([&] { return watchdog.getHeartbeatsSent() >= 1; }));
    // The first heartbeat is due after one second; 900 ms leaves some room for timer inaccuracy
    // while still catching one sent at once.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900)) << "the first after a second";
    EXPECT_TRUE(pumpUntil([&] { return watchdog.getHeartbeatsReceived() >= 1; }));

    watchdog.requestStop();
    ASSERT_TRUE(pumpUntil([&] { return watchdog.isFinished(); }));
    // Read only after the thread has finished. Before that another heartbeat could be sent, and
    // the count would be out of date.
    const auto sent = watchdog.getHeartbeatsSent();
    EXPECT_TRUE(pumpUntil([&] { return watchdog.getHeartbeatsReceived() == sent; })) << "every heartbeat arrives";
    EXPECT_FALSE(m_log.contains("WatchdogHeartbeat")) << "no trace line for a heartbeat";
}

TEST_F(VxWatchdogTest, TheTestManagerRunsTheWatchdogForItsLifetime)
{
    {
        VX::Test::VxTestManager manager;
        EXPECT_FALSE(manager.isAutomatedTestingActive());
        EXPECT_TRUE(manager.isShowProgressBar());
        EXPECT_FALSE(manager.isShowUserInteractionWindows());
        EXPECT_TRUE(pumpUntil([&] { return m_log.contains("Thread started : VxWatchdog"); }));
    }
    // Checked without pumping or waiting, so the thread must have logged its end by the time the
    // manager's destructor returned.
    EXPECT_TRUE(m_log.contains("Thread leaving ..."));
}

TEST_F(VxWatchdogTest, ReceivedHeartbeatsCatchUpOnceABlockedMessageThreadWorksItsQueueOff)
{
    VX::Test::Util::VxWatchdog watchdog;
    m_log.clear(); // the registration of the heartbeat receiver names the message
    watchdog.start();
    // This thread is the message thread: while it only waits, nothing is delivered.
    const auto sentWhileBlocked = [&] { return watchdog.getHeartbeatsSent() >= 2; };
    // Waits without pumping, so two heartbeats pile up in the queue while the received count has
    // to stay at zero.
    ASSERT_TRUE(Quorvin::Test::waitUntil(sentWhileBlocked, std::chrono::seconds(10)));
    EXPECT_EQ(watchdog.getHeartbeatsReceived(), 0u);

    watchdog.requestStop();
    ASSERT_TRUE(pumpUntil([&] { return watchdog.isFinished(); }));
    const auto sent = watchdog.getHeartbeatsSent();
    EXPECT_TRUE(pumpUntil([&] { return watchdog.getHeartbeatsReceived() == sent; }));
    EXPECT_FALSE(m_log.contains("WatchdogHeartbeat"));
}
