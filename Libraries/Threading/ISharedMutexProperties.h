#pragma once

namespace Ostrel::Lib::Threading
{
// Hold counts of a reader/writer mutex, read without locking; a snapshot that may be stale at once.
class ISharedMutexProperties
{
public:
    virtual ~ISharedMutexProperties() = default;
    virtual int getSharedLockCount() const = 0;
    virtual int getExclusiveLockCount() const = 0;
    virtual bool isLocked() const = 0;
    virtual bool isLockedShared() const = 0;
    virtual bool isLockedExclusive() const = 0;
};
} // namespace Ostrel::Lib::Threading
