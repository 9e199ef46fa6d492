#pragma once

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace VX::StateMachine
{
// A ready-made listener that remembers the state most recently entered and the event of the most recent
// entry or exit, and calls an optional callback on each. The state and the event may be read from any
// thread; the callbacks run on the message thread, with the notifications.
class VxStateMachineInfo : public VxIStateMachineListener
{
public:
    using EventId = StateMachineClient::EventId;
    using Callback = std::function<void(StateId, EventId)>;

    VxStateMachineInfo();
    ~VxStateMachineInfo() override;

    void setExitCallback(Callback callback);
    void setEntryCallback(Callback callback);

    // Invalid until the initial state has been entered.
    StateId getState() const { return m_state.load(); }
    EventId getEvent() const { return m_event.load(); }

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

private:
    static EventId idOf(const EventPtr& event);
    Callback callbackCopy(const Callback& callback);

    std::atomic<StateId> m_state{StateId::Invalid};
    std::atomic<EventId> m_event{EventId::Invalid};
    // Guards the two callbacks only; a callback runs on a copy, outside the lock, so it may replace itself.
    std::mutex m_callback_mutex;
    Callback m_exit_callback;
    Callback m_entry_callback;
};
} // namespace VX::StateMachine
