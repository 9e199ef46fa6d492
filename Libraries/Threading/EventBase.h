#pragma once

namespace Ostrel::Lib::Threading
{
// A synchronization event: one thread waits until another signals.
class EventBase
{
public:
    virtual ~EventBase() = default;
    virtual void wait() = 0;
    virtual void signal() = 0;
    virtual void rearm() = 0;
};
} // namespace Ostrel::Lib::Threading
