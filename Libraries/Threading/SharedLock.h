#pragma once

#include "Util/RaiiBase.h"

namespace Ostrel::Lib::Threading
{
// Holds the mutex shared for the lifetime of the scope; cannot be released early, moved or copied.
template <typename MutexType>
class SharedLock : public Util::RaiiBase
{
public:
    explicit SharedLock(MutexType& mutex)
        : m_mutex(mutex)
    {
        m_mutex.lock_shared();
    }
    ~SharedLock() override { m_mutex.unlock_shared(); }

private:
    MutexType& m_mutex;
};
} // namespace Ostrel::Lib::Threading
