#pragma once

#include "Infrastructure/Threading/SynchronizationId.h"
#include "Threading/Event_NamedConditionVariable.h"

#include <atomic>

namespace VX::Threading
{
// The application's named event; with tracing on, each operation taking an id first writes a debug line.
class VxEvent_NamedConditionVariable : public Ostrel::Lib::Threading::Event_NamedConditionVariable<SynchronizationId>
{
public:
    explicit VxEvent_NamedConditionVariable(SynchronizationId id);
    ~VxEvent_NamedConditionVariable() override = default;

    using Event_NamedConditionVariable::rearm;
    using Event_NamedConditionVariable::signal;
    using Event_NamedConditionVariable::wait;

    void signal(SynchronizationId id) override;
    void wait(SynchronizationId id) override;
    void rearm(SynchronizationId id) override;

    void setTraceEnabled(bool enabled) { m_trace = enabled; }

private:
    void trace(const char* operation, SynchronizationId id) const;

    std::atomic<bool> m_trace{false};
};
} // namespace VX::Threading
