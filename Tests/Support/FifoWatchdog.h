#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Quorvin::Test
{
// A FIFO for a test to hand to code that must not open it, and a guard that keeps the test from hanging when the
// code does: once the bound has passed, it opens the FIFO's writing end without blocking, again and again until it
// is destroyed. That ends an open of the reading end that blocks, and closing it again ends a read with no data.
class FifoWatchdog
{
public:
    FifoWatchdog(juce::File fifo, std::chrono::milliseconds bound)
        : m_fifo(std::move(fifo))
        , m_created(::mkfifo(m_fifo.getFullPathName().toRawUTF8(), 0600) == 0)
        , m_thread([this, bound] { watch(bound); })
    {
    }

    ~FifoWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
        ::unlink(m_fifo.getFullPathName().toRawUTF8());
    }

    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    const juce::File& getFile() const { return m_fifo; }
    bool wasCreated() const { return m_created; }
    // Whether the bound passed while the guard lived.
    bool hasFired() const { return m_fired; }

private:
    void watch(std::chrono::milliseconds bound)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, bound, [this] { return m_stopping; }))
            return;
        m_fired = true;
        while (!m_stopping)
        {
            const int writer = ::open(m_fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopping; });
        }
    }

    juce::File m_fifo;
    bool m_created;
    std::atomic<bool> m_fired{false};
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};
} // namespace Quorvin::Test
