#pragma once

#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/Threading/VxApplicationThread.h"
#include "Test/Utilities/VxIWatchdog.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace VX::Test::Util
{
// A thread that sends a heartbeat through the message thread once a second and counts the heartbeats sent
// and received: a delivered heartbeat shows that the message thread was working off its queue.
class VxWatchdog : public Threading::VxApplicationThread, public VxIWatchdog
{
public:
    // Registers the heartbeat receiver; the message handler must exist.
    VxWatchdog();
    ~VxWatchdog() override;

    // Also ends the current second of sleep at once.
    void requestStop() override;
    void threadFunction() override;
    Lifecycle::VxAsyncTaskId getThreadType() const override;
    std::string getName() const override;

    void setEnabled(bool enabled) override;
    bool isEnabled() const { return m_enabled; }
    std::uint64_t getHeartbeatsSent() const { return m_heartbeats_sent; }
    std::uint64_t getHeartbeatsReceived() const { return m_heartbeats_received; }

    void handleWatchdogHeartbeat(const VxMessageWatchdogHeartbeat& message);

private:
    // Sleeps one second; answers false when a stop request ended the sleep.
    bool sleepOneSecond();

    std::atomic<std::uint64_t> m_heartbeats_sent{0};
    std::atomic<std::uint64_t> m_heartbeats_received{0};
    std::atomic<bool> m_enabled{true};
    std::mutex m_sleep_mutex;
    std::condition_variable m_sleep_condition;
};
} // namespace VX::Test::Util
