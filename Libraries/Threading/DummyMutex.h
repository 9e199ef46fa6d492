#pragma once

#include "Threading/ISharedMutex.h"
#include "Threading/ISharedMutexProperties.h"

#include <atomic>
#include <cstdint>

namespace Ostrel::Lib::Threading
{
// A mutex that never blocks and never fails: it only counts its holders. Every try succeeds.
class DummyMutex : public ISharedMutex, public ISharedMutexProperties
{
public:
    DummyMutex() = default;
    ~DummyMutex() override = default;

    DummyMutex(const DummyMutex&) = delete;
    DummyMutex& operator=(const DummyMutex&) = delete;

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

private:
    // Atomic because holders are not kept apart: concurrent lock calls would otherwise lose
    // increments. Each unlock must match a lock of the same kind, or the counts drift.
    std::atomic<std::int32_t> m_shared_count{0};
    std::atomic<std::int32_t> m_exclusive_count{0};
};
} // namespace Ostrel::Lib::Threading
