#pragma once

#include "Infrastructure/Messaging/VxMessageHandler.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace Quorvin::Test
{
// Runs the post on a thread of its own and holds that thread's first asynchronous post between its send id
// and its queuing, so that later posts overtake it in the queue; the post goes on when released, at the
// latest when this object ends.
class HeldAsynchronousPost
{
public:
    explicit HeldAsynchronousPost(std::function<void()> post)
        : m_send_id_taken(m_send_id.get_future())
    {
        auto released = m_release.get_future().share();
        VxMessageHandler::setBeforeQueuingHook([this, released](std::int32_t sendId) {
            if (std::this_thread::get_id() != m_poster_id.load() || m_held.exchange(true))
                return;
            m_send_id.set_value(sendId);
            released.wait();
        });
        std::promise<void> start;
        m_poster = std::thread([post = std::move(post), started = start.get_future()]() mutable {
            started.wait();
            post();
        });
        m_poster_id = m_poster.get_id();
        start.set_value();
    }

    ~HeldAsynchronousPost()
    {
        release();
        m_poster.join();
        VxMessageHandler::setBeforeQueuingHook({});
    }

    HeldAsynchronousPost(const HeldAsynchronousPost&) = delete;
    HeldAsynchronousPost& operator=(const HeldAsynchronousPost&) = delete;

    // The send id of the held post once it has one; 0 when none came within the time-out.
    std::int32_t sendId(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        if (!m_send_id_taken.valid() || m_send_id_taken.wait_for(timeout) != std::future_status::ready)
            return m_held_send_id;
        m_held_send_id = m_send_id_taken.get();
        return m_held_send_id;
    }

    void release()
    {
        if (!m_released.exchange(true))
            m_release.set_value();
    }

private:
    std::promise<std::int32_t> m_send_id;
    std::future<std::int32_t> m_send_id_taken;
    std::int32_t m_held_send_id = 0;
    std::promise<void> m_release;
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_held{false};
    std::atomic<std::thread::id> m_poster_id{};
    std::thread m_poster;
};
} // namespace Quorvin::Test
