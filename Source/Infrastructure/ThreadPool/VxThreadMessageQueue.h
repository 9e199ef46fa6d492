#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

namespace VX::ThreadPool
{
// The queue of a thread that serves messages one at a time: first in, first out, one consumer. The mutex is
// held only for one append or one take.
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

private:
    std::mutex m_mutex;
    std::deque<Element> m_queue;
    std::condition_variable m_condition;
    bool m_stopped = false;
};
} // namespace VX::ThreadPool
