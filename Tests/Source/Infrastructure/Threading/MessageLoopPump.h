#pragma once

#include <juce_events/juce_events.h>

#include <chrono>

namespace Quorvin::Test
{
// Runs the message loop of the calling (message) thread until the predicate holds, for at most the time-out;
// answers whether it holds.
template <typename Predicate>
bool pumpMessagesUntil(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

} // namespace Quorvin::Test
