/*
 * Installs process-wide signal handlers for the lifetime of a watcher; the flag sits at file scope
 * because a handler receives no object, and destruction puts back the actions found at
 * construction.
 */
#include "Main/VxStopSignalWatcher.h"

#include <atomic>

namespace VX::Main
{
namespace
{
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

constexpr int pollIntervalMs = 100;

extern "C" void requestStop(int)
{
    stopRequested.store(true);
}

void installHandler(int signalNumber, struct sigaction& previous)
{
    struct sigaction action{};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, &previous);
}
} // namespace

VxStopSignalWatcher::VxStopSignalWatcher(std::function<void()> onStopRequest)
    : m_on_stop_request(std::move(onStopRequest))
{
    // Cleared before the handlers go in: an old request is dropped and a new one is not lost.
    stopRequested.store(false);
    installHandler(SIGTERM, m_previous_term_action);
    installHandler(SIGINT, m_previous_int_action);
    startTimer(pollIntervalMs);
}

VxStopSignalWatcher::~VxStopSignalWatcher()
{
    stopTimer();
    sigaction(SIGTERM, &m_previous_term_action, nullptr);
    sigaction(SIGINT, &m_previous_int_action, nullptr);
}

void VxStopSignalWatcher::ignoreFurtherTerminationRequests()
{
    struct sigaction action{};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

void VxStopSignalWatcher::timerCallback()
{
    // The exchange reads and clears in one step, so several signals within one 100 ms interval
    // lead to a single call.
    if (stopRequested.exchange(false) && m_on_stop_request)
        m_on_stop_request();
}
} // namespace VX::Main
