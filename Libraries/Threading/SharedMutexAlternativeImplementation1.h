#pragma once

#include "Threading/ISharedMutex.h"
#include "Threading/ISharedMutexProperties.h"
#include "Threading/ReaderWriterLock1.h"

namespace Ostrel::Lib::Threading
{
// The writer-preferring reader/writer lock behind ISharedMutex, with its hold counts readable at any time.
// isLockedExclusive is true already while a writer only waits.
class SharedMutexAlternativeImplementation1 : public ISharedMutex,
                                              public ISharedMutexProperties,
                                              public Detail::ReaderWriterLock1
{
public:
    SharedMutexAlternativeImplementation1() = default;
    ~SharedMutexAlternativeImplementation1() override = default;

    void lock() override;
    bool try_lock() override;
    void unlock() override;
    void lock_shared() override;
    bool try_lock_shared() override;
    void unlock_shared() override;

    int getSharedLockCount() const override;
    int getExclusiveLockCount() const override;
    bool isLocked() const override;
    bool isLockedShared() const override;
    bool isLockedExclusive() const override;
};
} // namespace Ostrel::Lib::Threading
