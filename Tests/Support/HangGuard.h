#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace Quorvin::Test
{
// Ends the test process, failed, when the work it guards has not finished within the bound: work that hangs the
// message thread cannot be waited out by the test itself, and a run must end with a report, not a time-out.
class HangGuard
{
public:
    HangGuard(std::string work, std::chrono::seconds bound)
        : m_thread([this, work = std::move(work), bound] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_finished.wait_for(lock, bound, [this] { return m_done; }))
                return;
            std::cerr << "\n[  FAILED  ] " << work << " did not finish within " << bound.count() << " s" << std::endl;
            std::_Exit(EXIT_FAILURE);
        })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
        m_thread.join();
    }

    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};
} // namespace Quorvin::Test
