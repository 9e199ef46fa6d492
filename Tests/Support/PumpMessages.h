#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

namespace Quorvin::Test
{
// Runs the message loop until the condition holds or the timeout has passed; answers the condition.
inline bool pumpMessagesUntil(const std::function<bool()>& condition,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
} // namespace Quorvin::Test
