#pragma once

#include "Util/RaiiBase.h"

namespace Ostrel::Lib::Threading
{
// Holds the mutex exclusively for the lifetime of the scope; cannot be released early, moved or copied.
template <typename MutexType>
class UniqueLock : public Util::RaiiBase
{
public:
    explicit UniqueLock(MutexType& mutex)
        : m_mutex(mutex)
    {
        m_mutex.lock();
    }
    ~UniqueLock() override { m_mutex.unlock(); }

private:
    MutexType& m_mutex;
};
} // namespace Ostrel::Lib::Threading
