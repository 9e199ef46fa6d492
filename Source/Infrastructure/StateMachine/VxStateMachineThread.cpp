/*
 * Runs the state machine's events on a thread of their own. queueEvent appends to a mutex-guarded
 * queue and wakes the loop, which takes one event per pass and routes it to the machine with the
 * lock released. When a pass throws, threadFunction has the machine feed its held events before
 * the next one is taken. requestStop sets m_wake_up under the same mutex, which ends the wait in
 * takeEvent.
 */
#include "Infrastructure/StateMachine/VxStateMachineThread.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachine.h"

namespace VX::StateMachine
{
VxStateMachineThread::VxStateMachineThread(VxStateMachine* machine)
    : m_machine(machine)
{
}

VxStateMachineThread::~VxStateMachineThread()
{
    // The base's own wait cannot wake a loop that sleeps on the queue condition.
    stopAndWait();
}

void VxStateMachineThread::requestStop()
{
    {
        std::lock_guard lock(m_queue_mutex);
        // Changed under the queue mutex, so it cannot slip in between the check of the wait
        // condition and the sleep, where the notification would be lost.
        m_wake_up = true;
        m_queue_condition.notify_one();
    }
    // The loop may wake before this call takes effect; m_wake_up is never cleared, so takeEvent
    // keeps returning null instead of sleeping again.
    VxApplicationThread::requestStop();
}

Lifecycle::VxAsyncTaskId VxStateMachineThread::getThreadType() const
{
    return Lifecycle::VxAsyncTaskId::StateMachineThread;
}

std::string VxStateMachineThread::getName() const
{
    return "VxStateMachineThread";
}

// The holder and its event must not be null: both are dereferenced before the stop check.
void VxStateMachineThread::queueEvent(HolderPtr holder)
{
    const auto eventName = StateMachineClient::getEventNameText(holder->getEvent()->getId());
    if (isStopRequested())
    {
        StringConcatCustom received;
        received.appendCString("Thread: Received thread pool message for queueing: ");
        received.append(eventName);
        logMessage(LogLevelTrace, VxLogCategory::SMThread, received);
        StringConcatCustom dismissed;
        dismissed.appendCString("Thread: Program is shutting down, so message is not queued and thus dismissed.");
        logMessage(LogLevelTrace, VxLogCategory::SMThread, dismissed);
        return;
    }

    StringConcatCustom text;
    text.appendCString("Queueing event ");
    text.append(eventName);
    logMessage(LogLevelTrace, VxLogCategory::SMThread, text);

    std::lock_guard lock(m_queue_mutex);
    m_queue.push_back(std::move(holder));
    m_queue_condition.notify_one();
}

bool VxStateMachineThread::isQueueEmpty() const
{
    std::lock_guard lock(m_queue_mutex);
    return m_queue.empty();
}

void VxStateMachineThread::threadFunction()
{
    const auto location = VX_SOURCE_LOCATION();
    while (!isStopRequested())
    {
        bool failed = false;
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            location, [this] { runPass(); }, [&failed](ErrorHandling::CatchData&) { failed = true; },
            ErrorHandling::defaultFinallyInvocationData);
        if (failed)
            resumeHeldEvents(location);
    }
}

VxStateMachineThread::HolderPtr VxStateMachineThread::takeEvent()
{
    std::unique_lock lock(m_queue_mutex);
    m_queue_condition.wait(lock, [this] { return !m_queue.empty() || m_wake_up; });
    // The stop wins over waiting events: with three still queued, the answer is null and the three
    // stay in the queue.
    if (m_wake_up || m_queue.empty())
        return nullptr;
    HolderPtr holder = std::move(m_queue.front());
    m_queue.pop_front();
    return holder;
}

void VxStateMachineThread::runPass()
{
    if (HolderPtr holder = takeEvent())
        m_machine->routeEvent(holder);
}

void VxStateMachineThread::resumeHeldEvents(const VxSourceLocationInfo& location)
{
    // A failed event skipped the feeding of the events held back meanwhile; they must not wait for the next
    // event to come. Every fed event that fails leaves the held queue, so this ends.
    bool failed = true;
    // The flag starts as true only to let the first round run; each round clears it, and a round
    // without a failure is the last.
    while (failed && !isStopRequested())
    {
        failed = false;
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            location, [this] { m_machine->feedHeldEvents(); },
            [&failed](ErrorHandling::CatchData&) { failed = true; }, ErrorHandling::defaultFinallyInvocationData);
    }
}
} // namespace VX::StateMachine
