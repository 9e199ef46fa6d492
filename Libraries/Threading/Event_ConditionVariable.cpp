/*
 * Keeps the signal in a flag under the mutex, so a signal sent before wait is not lost.
 */
#include "Threading/Event_ConditionVariable.h"

namespace Ostrel::Lib::Threading
{
void Event_ConditionVariable::wait()
{
    std::unique_lock guard(m_mutex);
    // The predicate also sends spurious wakeups back to waiting.
    m_condition.wait(guard, [this] { return m_signalled; });
}

void Event_ConditionVariable::signal()
{
    {
        std::lock_guard guard(m_mutex);
        m_signalled = true;
    }
    m_condition.notify_one();
}

void Event_ConditionVariable::rearm()
{
    std::lock_guard guard(m_mutex);
    m_signalled = false;
}
} // namespace Ostrel::Lib::Threading
