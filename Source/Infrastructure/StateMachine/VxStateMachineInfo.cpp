/*
 * Keeps the latest state and event in atomics, then passes each notification to an optional
 * callback. Callbacks are set and copied under one mutex.
 */
#include "Infrastructure/StateMachine/VxStateMachineInfo.h"

#include <utility>

namespace VX::StateMachine
{
VxStateMachineInfo::VxStateMachineInfo() = default;

VxStateMachineInfo::~VxStateMachineInfo()
{
    // The callbacks go first, then the base unregisters the listener.
    std::lock_guard lock(m_callback_mutex);
    m_exit_callback = nullptr;
    m_entry_callback = nullptr;
}

void VxStateMachineInfo::setExitCallback(Callback callback)
{
    std::lock_guard lock(m_callback_mutex);
    m_exit_callback = std::move(callback);
}

void VxStateMachineInfo::setEntryCallback(Callback callback)
{
    std::lock_guard lock(m_callback_mutex);
    m_entry_callback = std::move(callback);
}

void VxStateMachineInfo::StateEntry(StateId state, EventPtr event)
{
    const EventId eventId = idOf(event);
    // Stored before the callback runs, so a callback that calls getState sees the state just
    // entered.
    m_state = state;
    m_event = eventId;
    if (const auto callback = callbackCopy(m_entry_callback))
        callback(state, eventId);
}

// Leaves m_state alone: until the next entry, getState still answers the state that was left.
void VxStateMachineInfo::StateExit(StateId state, EventPtr event)
{
    const EventId eventId = idOf(event);
    m_event = eventId;
    if (const auto callback = callbackCopy(m_exit_callback))
        callback(state, eventId);
}

VxStateMachineInfo::EventId VxStateMachineInfo::idOf(const EventPtr& event)
{
    // A null event is recorded and reported as Invalid.
    return event ? static_cast<EventId>(event->getId()) : EventId::Invalid;
}

// Takes a reference so that the member is first read under the lock.
VxStateMachineInfo::Callback VxStateMachineInfo::callbackCopy(const Callback& callback)
{
    std::lock_guard lock(m_callback_mutex);
    return callback;
}
} // namespace VX::StateMachine
