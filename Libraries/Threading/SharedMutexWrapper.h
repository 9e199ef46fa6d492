#pragma once

#include "Threading/ISharedMutex.h"

namespace Ostrel::Lib::Threading
{
// A reader/writer mutex such as boost::shared_mutex behind ISharedMutex; every operation is the wrapped one.
template <typename SharedMutexType>
class SharedMutexWrapper : public ISharedMutex
{
public:
    SharedMutexWrapper() = default;
    SharedMutexWrapper(const SharedMutexWrapper&) = delete;
    SharedMutexWrapper& operator=(const SharedMutexWrapper&) = delete;

    void lock() override { m_mutex.lock(); }
    bool try_lock() override { return m_mutex.try_lock(); }
    void unlock() override { m_mutex.unlock(); }
    void lock_shared() override { m_mutex.lock_shared(); }
    bool try_lock_shared() override { return m_mutex.try_lock_shared(); }
    void unlock_shared() override { m_mutex.unlock_shared(); }

private:
    SharedMutexType m_mutex;
};
} // namespace Ostrel::Lib::Threading
