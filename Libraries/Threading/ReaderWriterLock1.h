#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Ostrel::Lib::Threading::Detail
{
// Writer-preferring reader/writer lock. It records no owner: a hold may be released by a thread other
// than the one that took it. Once a writer waits, new shared requests wait too. Not re-entrant.
// The counters are atomic so that hold counts can be read without the internal mutex.
class ReaderWriterLock1
{
public:
    using Callback = std::function<void()>;

    ReaderWriterLock1() = default;
    virtual ~ReaderWriterLock1() = default;

    ReaderWriterLock1(const ReaderWriterLock1&) = delete;
    ReaderWriterLock1& operator=(const ReaderWriterLock1&) = delete;

    void lock();
    bool try_lock();
    void unlock();
    void lock_shared();
    bool try_lock_shared();
    void unlock_shared();

    // The callbacks run under the internal mutex and must not call back into this lock.
    void setAfterLockCallback(Callback callback);
    void setAfterLockSharedCallback(Callback callback);
    void setOnUnlockCallback(Callback callback);
    void setOnUnlockSharedCallback(Callback callback);

protected:
    int readers() const { return m_readers.load(); }
    int writers() const { return m_writers.load(); }

private:
    static void invoke(const Callback& callback);

    Callback m_after_lock;
    Callback m_after_lock_shared;
    Callback m_on_unlock;
    Callback m_on_unlock_shared;
    std::atomic<std::int32_t> m_readers{0};
    // Threads that hold or wait for exclusive access.
    std::atomic<std::int32_t> m_writers{0};
    bool m_writer_active = false;
    std::mutex m_mutex;
    std::condition_variable m_readers_condition;
    std::condition_variable m_writers_condition;
};
} // namespace Ostrel::Lib::Threading::Detail
