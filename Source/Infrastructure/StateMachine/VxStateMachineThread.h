#pragma once

#include "Infrastructure/StateMachine/VxEventHolder.h"
#include "Infrastructure/Threading/VxApplicationThread.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace VX::StateMachine
{
class VxStateMachine;

// The thread on which the state machine runs its events: the message thread queues them, this thread takes
// them one at a time, oldest first, and hands each to the machine, which processes or holds it back. After
// a stop request the event in progress runs to its end and no further event is taken; events still queued
// are released unprocessed, and events that arrive later are dismissed.
class VxStateMachineThread : public Threading::VxApplicationThread
{
public:
    using HolderPtr = std::shared_ptr<VxEventHolder>;

    explicit VxStateMachineThread(VxStateMachine* machine);
    // Stops the thread and waits for its end.
    ~VxStateMachineThread() override;

    VxStateMachineThread(const VxStateMachineThread&) = delete;
    VxStateMachineThread& operator=(const VxStateMachineThread&) = delete;

    void requestStop() override;
    void threadFunction() override;
    Lifecycle::VxAsyncTaskId getThreadType() const override;
    std::string getName() const override;

    // Called on the message thread for every event the machine receives.
    void queueEvent(HolderPtr holder);
    bool isQueueEmpty() const;

private:
    // Waits for an event or the stop; none once the stop has been requested.
    HolderPtr takeEvent();
    void runPass();
    // After a pass that failed: feeds the events the machine still holds, each failure dropping one.
    void resumeHeldEvents(const VxSourceLocationInfo& location);

    mutable std::mutex m_queue_mutex;
    std::deque<HolderPtr> m_queue;
    std::condition_variable m_queue_condition;
    bool m_wake_up = false;
    VxStateMachine* const m_machine;
};
} // namespace VX::StateMachine
