#pragma once

#include "Threading/EventBase.h"

#include <condition_variable>
#include <mutex>

namespace Ostrel::Lib::Threading
{
// A resettable event for one waiting thread: wait passes while the event is signalled, without clearing it;
// only rearm clears it.
class Event_ConditionVariable : public EventBase
{
public:
    Event_ConditionVariable() = default;
    ~Event_ConditionVariable() override = default;

    Event_ConditionVariable(const Event_ConditionVariable&) = delete;
    Event_ConditionVariable& operator=(const Event_ConditionVariable&) = delete;

    void wait() override;
    void signal() override;
    void rearm() override;

private:
    std::condition_variable m_condition;
    std::mutex m_mutex;
    bool m_signalled = false;
};
} // namespace Ostrel::Lib::Threading
