/*
 * Each override runs its trace step first and then hands the same id to the base class event,
 * which does the real work.
 */
#include "Infrastructure/Threading/VxEvent_NamedConditionVariable.h"


namespace VX::Threading
{
VxEvent_NamedConditionVariable::VxEvent_NamedConditionVariable(SynchronizationId id)
    : Event_NamedConditionVariable(id)
{
}

void VxEvent_NamedConditionVariable::signal(SynchronizationId id)
{
    trace("signal(", id);
    Event_NamedConditionVariable::signal(id);
}

void VxEvent_NamedConditionVariable::wait(SynchronizationId id)
{
    // Traced before the base call, so the line is written even when the wait then blocks for long.
    trace("wait(", id);
    Event_NamedConditionVariable::wait(id);
}

void VxEvent_NamedConditionVariable::rearm(SynchronizationId id)
{
    // Rearming traces as a wait: the two always come together in a waiting loop.
    trace("wait(", id);
    Event_NamedConditionVariable::rearm(id);
}

void VxEvent_NamedConditionVariable::trace(const char* operation, SynchronizationId id) const
{
    if (!m_trace)
        return;
    // Search the log for this text, which lacks the Named of the class name.
    logSynchronizationTrace("VxEvent_ConditionVariable", operation, id);
}
} // namespace VX::Threading
