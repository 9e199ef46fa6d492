#pragma once

#include <chrono>
#include <thread>

namespace Quorvin::Test
{
// Waits until the predicate holds, for at most the time-out; answers whether it holds. For observing a state
// another thread reaches (a counter, a flag), never for guessing how long something takes.
template <typename Predicate>
bool waitUntil(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Checks the predicate every interval until it holds, for at most the time-out; answers whether it holds.
// For states of other processes (a process that ended, a window that appeared), which cannot signal this
// one; each check may itself be costly, such as running a tool.
template <typename Predicate>
bool pollUntil(Predicate predicate, std::chrono::milliseconds timeout,
    std::chrono::milliseconds interval = std::chrono::milliseconds(50))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}
} // namespace Quorvin::Test
