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
} // namespace Quorvin::Test
