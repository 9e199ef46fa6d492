#pragma once

#include "Threading/IMutex.h"
#include "Threading/MutexWrapper.h"

#include <atomic>
#include <list>
#include <mutex>

class VxMessageBase;

namespace VX::Messaging
{
// The messages that filters hold back, in the order they were taken. The cache never owns them. Reading
// and changing the list requires the cache's own lock; without it each operation reports the failed check
// "m_mutex_locked" and carries on.
class VxMessageCache : public Ostrel::Lib::Threading::IMutex
{
public:
    using Iterator = std::list<VxMessageBase*>::iterator;

    VxMessageCache() = default;
    ~VxMessageCache() override = default;
    VxMessageCache(const VxMessageCache&) = delete;
    VxMessageCache& operator=(const VxMessageCache&) = delete;

    void lock() override;
    bool try_lock() override;
    void unlock() override;

    Iterator begin();
    Iterator end();
    // How a filter's action holds a message: appended behind those already held.
    void add(VxMessageBase* message);
    // Removes the first entry of the message, logging "Removing message from cache." with its text; a
    // message that is not held is ignored.
    void remove(VxMessageBase* message);

private:
    std::list<VxMessageBase*> m_messages;
    Ostrel::Lib::Threading::MutexWrapper<std::mutex> m_mutex;
    // Read without the lock by the checks, hence atomic.
    std::atomic<bool> m_mutex_locked{false};
};
} // namespace VX::Messaging
