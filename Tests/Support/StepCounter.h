#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace Quorvin::Test
{
// Counts 1 ms steps on a thread of its own while it lives. It tells a wait that returns on its event from one
// that sleeps a fixed interval: a busy machine makes the steps slower, never faster, so a bound on the count
// fails only when the wait really lasted that long.
class StepCounter
{
public:
    StepCounter()
        : m_thread([this] {
            while (!m_stop)
            {
                ++m_steps;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }

    ~StepCounter()
    {
        m_stop = true;
        m_thread.join();
    }

    StepCounter(const StepCounter&) = delete;
    StepCounter& operator=(const StepCounter&) = delete;

    int steps() const { return m_steps; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_steps{0};
    std::thread m_thread;
};
} // namespace Quorvin::Test
