#pragma once

#include "Infrastructure/Threading/VxNoModalLock.h"

#include <mutex>

namespace VX::Threading
{
// A std::lock_guard whose hold no modal loop may run under.
template <class Mutex>
class VxNoModalLockGuard
{
public:
    explicit VxNoModalLockGuard(Mutex& mutex)
        : m_guard(mutex)
    {
    }

    VxNoModalLockGuard(const VxNoModalLockGuard&) = delete;
    VxNoModalLockGuard& operator=(const VxNoModalLockGuard&) = delete;

private:
    std::lock_guard<Mutex> m_guard;
    VxNoModalLock m_marked;
};
} // namespace VX::Threading
