/*
 * Posts a heartbeat from its own thread after each second of sleep and counts it again when the
 * message handler delivers it, so a growing gap between the two counters shows messages left
 * waiting.
 */
#include "Test/Utilities/VxWatchdog.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"

#include <chrono>

namespace VX::Test::Util
{
VxWatchdog::VxWatchdog()
{
    VxMessageHandler::registerMessageCallback(this, &VxWatchdog::handleWatchdogHeartbeat);
}

VxWatchdog::~VxWatchdog()
{
    // While this part still exists, so that the stop request wakes the sleep.
    stopAndWait();
}

void VxWatchdog::requestStop()
{
    {
        // Under the sleep mutex the request cannot fall between the sleeper's check and its wait,
        // where the notification would be lost and the sleep would run its full second.
        std::lock_guard lock(m_sleep_mutex);
        VxApplicationThread::requestStop();
    }
    m_sleep_condition.notify_all();
}

void VxWatchdog::threadFunction()
{
    while (!isStopRequested())
    {
        if (!sleepOneSecond())
            break;
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageWatchdogHeartbeat>());
        // Counted after posting, so the received count can briefly be ahead.
        ++m_heartbeats_sent;
    }
}

Lifecycle::VxAsyncTaskId VxWatchdog::getThreadType() const
{
    return Lifecycle::VxAsyncTaskId::Watchdog;
}

std::string VxWatchdog::getName() const
{
    return "VxWatchdog";
}

void VxWatchdog::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void VxWatchdog::handleWatchdogHeartbeat(const VxMessageWatchdogHeartbeat& /*message*/)
{
    ++m_heartbeats_received;
}

bool VxWatchdog::sleepOneSecond()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::unique_lock lock(m_sleep_mutex);
    // The fixed deadline keeps spurious wake-ups from lengthening the sleep.
    return !m_sleep_condition.wait_until(lock, deadline, [this] { return isStopRequested(); });
}
} // namespace VX::Test::Util
