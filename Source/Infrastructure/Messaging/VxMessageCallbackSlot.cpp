/*
 * Runs a callback outside the mutex while its thread is on record, so a remover can wait for it.
 * Retire before waiting, or new calls could keep the wait from ending.
 */
#include "Infrastructure/Messaging/VxMessageCallbackSlot.h"

#include "Util/FinalAction.h"

#include <algorithm>
#include <utility>

namespace VX::Messaging
{
VxMessageCallbackSlot::VxMessageCallbackSlot(Callback callback)
    : m_callback(std::move(callback))
{
}

void VxMessageCallbackSlot::call(const juce::Message& message)
{
    const auto caller = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Test and record share one lock: a retirement either prevents the call or finds its
        // thread recorded.
        if (m_retired)
            return;
        m_calling_threads.push_back(caller);
    }
    // Also runs when the callback throws, so no waiter is left behind.
    Ostrel::Lib::Util::FinalAction endOfCall([this, caller]() noexcept {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Erases a single entry; outer calls of this thread stay recorded.
            m_calling_threads.erase(std::find(m_calling_threads.begin(), m_calling_threads.end(), caller));
        }
        m_call_ended.notify_all();
    });
    m_callback(message);
}

void VxMessageCallbackSlot::retire()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_retired = true;
}

void VxMessageCallbackSlot::waitForCallsOnOtherThreads()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_call_ended.wait(lock, [this] { return onlyCallsOfThisThreadRun(); });
}

bool VxMessageCallbackSlot::onlyCallsOfThisThreadRun() const
{
    const auto self = std::this_thread::get_id();
    return std::all_of(m_calling_threads.begin(), m_calling_threads.end(),
                       [self](const std::thread::id& thread) { return thread == self; });
}
} // namespace VX::Messaging
