#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace juce
{
class Message;
}

namespace VX::Messaging
{
// One registered callback, shared by the registry and the deliveries that copied it: a delivery calls it without
// holding the registry lock, so that a callback may register and remove callbacks, also from a modal loop. Once
// removed, the callback is not called again, and its removal waits for the calls still running on other threads.
class VxMessageCallbackSlot
{
public:
    using Callback = std::function<void(const juce::Message&)>;

    explicit VxMessageCallbackSlot(Callback callback);

    VxMessageCallbackSlot(const VxMessageCallbackSlot&) = delete;
    VxMessageCallbackSlot& operator=(const VxMessageCallbackSlot&) = delete;

    // Calls the callback with the message unless the slot has been retired.
    void call(const juce::Message& message);
    // No call starts after this.
    void retire();
    // Waits until the calls running on other threads have ended. The calls of the calling thread lie below it on
    // its own stack: waiting for them would never end.
    void waitForCallsOnOtherThreads();

private:
    bool onlyCallsOfThisThreadRun() const;

    Callback m_callback;
    std::mutex m_mutex;
    std::condition_variable m_call_ended;
    bool m_retired = false;
    // One entry per running call; a thread appears more than once while its calls nest.
    std::vector<std::thread::id> m_calling_threads;
};
} // namespace VX::Messaging
