#pragma once

#include "Infrastructure/Threading/SynchronizationId.h"
#include "Threading/Event_Promise.h"

#include <atomic>

namespace VX::Threading
{
// The application's one-shot event; with tracing on, wait and signal taking an id first write a debug line.
class VxEvent_Promise : public Ostrel::Lib::Threading::Event_Promise<SynchronizationId>
{
public:
    explicit VxEvent_Promise(SynchronizationId id);
    ~VxEvent_Promise() override = default;

    using Event_Promise::signal;
    using Event_Promise::wait;

    void signal(SynchronizationId id) override;
    void wait(SynchronizationId id) override;

    void setTraceEnabled(bool enabled) { m_trace = enabled; }

private:
    void trace(const char* operation, SynchronizationId id) const;

    std::atomic<bool> m_trace{false};
};
} // namespace VX::Threading
