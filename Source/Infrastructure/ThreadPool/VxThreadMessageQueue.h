#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace VX::ThreadPool
{
// The queue of a thread that serves messages one at a time: first in, first out, one consumer. The mutex is
// held only for one append, one take or one count. The consumer reports each element it took as done, so that
// other threads can wait until everything queued before them has been served.
template <typename Element>
class VxThreadMessageQueue
{
public:
    // False, and nothing queued, once the queue has been stopped.
    bool push(Element element)
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return false;
        m_queue.push_back(std::move(element));
        ++m_pushed;
        m_condition.notify_one();
        return true;
    }

    // Waits for an element or the stop; an empty element when stopped with nothing queued.
    Element take()
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return !m_queue.empty() || m_stopped; });
        if (m_queue.empty())
            return Element();
        Element element = std::move(m_queue.front());
        m_queue.pop_front();
        return element;
    }

    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_condition.notify_one();
    }

    // Called by the consumer once it has served an element it took.
    void markDone()
    {
        std::lock_guard lock(m_mutex);
        ++m_done;
        m_done_condition.notify_all();
    }

    // Returns once every element pushed before the call has been taken and marked done.
    void waitUntilPushedAreDone()
    {
        std::unique_lock lock(m_mutex);
        const auto pushed = m_pushed;
        m_done_condition.wait(lock, [this, pushed] { return m_done >= pushed; });
    }

private:
    std::mutex m_mutex;
    std::deque<Element> m_queue;
    std::condition_variable m_condition;
    std::condition_variable m_done_condition;
    std::uint64_t m_pushed = 0;
    std::uint64_t m_done = 0;
    bool m_stopped = false;
};
} // namespace VX::ThreadPool
