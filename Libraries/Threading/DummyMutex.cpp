/*
 * Implements the reader/writer mutex interface with two atomic counters and no exclusion. Lock
 * calls raise a counter, unlock calls lower it, and the queries compare it with zero.
 */
#include "Threading/DummyMutex.h"

namespace Ostrel::Lib::Threading
{
void DummyMutex::lock()
{
    // Nothing waits here, so two threads can both hold it exclusively and the count is then 2.
    ++m_exclusive_count;
}

bool DummyMutex::try_lock()
{
    ++m_exclusive_count;
    return true;
}

void DummyMutex::unlock()
{
    --m_exclusive_count;
}

void DummyMutex::lock_shared()
{
    ++m_shared_count;
}

bool DummyMutex::try_lock_shared()
{
    ++m_shared_count;
    return true;
}

void DummyMutex::unlock_shared()
{
    --m_shared_count;
}

int DummyMutex::getSharedLockCount() const
{
    return m_shared_count.load();
}

int DummyMutex::getExclusiveLockCount() const
{
    return m_exclusive_count.load();
}

bool DummyMutex::isLocked() const
{
    // The counters are read one after the other, so the answer may mix two moments.
    return isLockedShared() || isLockedExclusive();
}

bool DummyMutex::isLockedShared() const
{
    return getSharedLockCount() > 0;
}

bool DummyMutex::isLockedExclusive() const
{
    return getExclusiveLockCount() > 0;
}
} // namespace Ostrel::Lib::Threading
