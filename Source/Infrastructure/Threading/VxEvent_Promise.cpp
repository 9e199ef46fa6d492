/*
 * Each override writes its trace line, if tracing is on, and then leaves the work to the base
 * class.
 */
#include "Infrastructure/Threading/VxEvent_Promise.h"


namespace VX::Threading
{
VxEvent_Promise::VxEvent_Promise(SynchronizationId id)
    : Event_Promise(id)
{
}

void VxEvent_Promise::signal(SynchronizationId id)
{
    trace("signal(", id);
    Event_Promise::signal(id);
}

void VxEvent_Promise::wait(SynchronizationId id)
{
    trace("wait(", id);
    Event_Promise::wait(id);
}

void VxEvent_Promise::trace(const char* operation, SynchronizationId id) const
{
    if (!m_trace)
        return;
    // The flag was tested above, so nothing is logged while tracing is off.
    logSynchronizationTrace("VxEvent_Promise", operation, id);
}
} // namespace VX::Threading
