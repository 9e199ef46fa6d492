/*
 * Connects the ISharedMutex interface to ReaderWriterLock1, which does the locking, and answers
 * the count queries from its atomic counters without taking its mutex.
 */
#include "Threading/SharedMutexAlternativeImplementation1.h"

namespace Ostrel::Lib::Threading
{
void SharedMutexAlternativeImplementation1::lock()
{
    // The qualified name is needed: a plain lock() would call this override again without end.
    ReaderWriterLock1::lock();
}

bool SharedMutexAlternativeImplementation1::try_lock()
{
    return ReaderWriterLock1::try_lock();
}

void SharedMutexAlternativeImplementation1::unlock()
{
    ReaderWriterLock1::unlock();
}

void SharedMutexAlternativeImplementation1::lock_shared()
{
    ReaderWriterLock1::lock_shared();
}

bool SharedMutexAlternativeImplementation1::try_lock_shared()
{
    return ReaderWriterLock1::try_lock_shared();
}

void SharedMutexAlternativeImplementation1::unlock_shared()
{
    ReaderWriterLock1::unlock_shared();
}

int SharedMutexAlternativeImplementation1::getSharedLockCount() const
{
    return readers();
}

int SharedMutexAlternativeImplementation1::getExclusiveLockCount() const
{
    // Includes waiting writers: one holding and two waiting give 3.
    return writers();
}

bool SharedMutexAlternativeImplementation1::isLocked() const
{
    // Shared and exclusive can both be true, when a writer waits for a reader to leave.
    return isLockedShared() || isLockedExclusive();
}

bool SharedMutexAlternativeImplementation1::isLockedShared() const
{
    return readers() > 0;
}

bool SharedMutexAlternativeImplementation1::isLockedExclusive() const
{
    return writers() > 0;
}
} // namespace Ostrel::Lib::Threading
