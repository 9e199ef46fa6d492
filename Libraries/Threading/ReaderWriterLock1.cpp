/*
 * Implements a reader/writer lock with one internal mutex, two counters and two condition
 * variables. The mutex is held only while the state changes, not for the duration of a hold.
 * Writers announce themselves in m_writers before waiting, which shuts out new readers; the last
 * reader to leave wakes a writer, and the last writer wakes the readers.
 */
#include "Threading/ReaderWriterLock1.h"

namespace Ostrel::Lib::Threading::Detail
{
void ReaderWriterLock1::lock()
{
    std::unique_lock guard(m_mutex);
    // Counted before the wait, so readers arriving from now on queue behind this writer.
    ++m_writers;
    m_writers_condition.wait(guard, [this] { return m_readers.load() == 0 && !m_writer_active; });
    m_writer_active = true;
    invoke(m_after_lock);
}

bool ReaderWriterLock1::try_lock()
{
    // Fails also when another thread is merely inside the internal mutex, even if the lock itself
    // is free.
    std::unique_lock guard(m_mutex, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    if (m_writers.load() != 0 || m_readers.load() != 0 || m_writer_active)
        return false;
    ++m_writers;
    m_writer_active = true;
    invoke(m_after_lock);
    return true;
}

void ReaderWriterLock1::unlock()
{
    std::lock_guard guard(m_mutex);
    m_writer_active = false;
    invoke(m_on_unlock);
    // With one writer holding and one waiting, the count falls from 2 to 1 and the waiting writer
    // goes next; readers stay blocked until it reaches 0.
    if (--m_writers == 0)
        m_readers_condition.notify_all();
    else
        m_writers_condition.notify_one();
}

void ReaderWriterLock1::lock_shared()
{
    std::unique_lock guard(m_mutex);
    m_readers_condition.wait(guard, [this] { return m_writers.load() == 0; });
    ++m_readers;
    invoke(m_after_lock_shared);
}

bool ReaderWriterLock1::try_lock_shared()
{
    std::unique_lock guard(m_mutex, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    if (m_writers.load() != 0)
        return false;
    ++m_readers;
    invoke(m_after_lock_shared);
    return true;
}

void ReaderWriterLock1::unlock_shared()
{
    std::lock_guard guard(m_mutex);
    const auto remaining = --m_readers;
    invoke(m_on_unlock_shared);
    if (remaining == 0 && m_writers.load() > 0)
        m_writers_condition.notify_one();
}

void ReaderWriterLock1::setAfterLockCallback(Callback callback)
{
    std::lock_guard guard(m_mutex);
    m_after_lock = std::move(callback);
}

void ReaderWriterLock1::setAfterLockSharedCallback(Callback callback)
{
    std::lock_guard guard(m_mutex);
    m_after_lock_shared = std::move(callback);
}

void ReaderWriterLock1::setOnUnlockCallback(Callback callback)
{
    std::lock_guard guard(m_mutex);
    m_on_unlock = std::move(callback);
}

void ReaderWriterLock1::setOnUnlockSharedCallback(Callback callback)
{
    std::lock_guard guard(m_mutex);
    m_on_unlock_shared = std::move(callback);
}

void ReaderWriterLock1::invoke(const Callback& callback)
{
    // Calling an empty std::function would throw, so an unset callback is skipped.
    if (callback)
        callback();
}
} // namespace Ostrel::Lib::Threading::Detail
