#pragma once

#include "Threading/IMutex.h"

namespace Ostrel::Lib::Threading
{
// An exclusive mutex of the standard library behind IMutex.
template <typename MutexType>
class MutexWrapper : public IMutex
{
public:
    MutexWrapper() = default;
    MutexWrapper(const MutexWrapper&) = delete;
    MutexWrapper& operator=(const MutexWrapper&) = delete;

    void lock() override { m_mutex.lock(); }
    bool try_lock() override { return m_mutex.try_lock(); }
    void unlock() override { m_mutex.unlock(); }

private:
    MutexType m_mutex;
};
} // namespace Ostrel::Lib::Threading
