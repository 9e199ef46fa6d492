#pragma once

#include "Infrastructure/StateMachine/AcceptInfo.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "StateMachine/GuardObject.h"
#include "StateMachine/StateEvent.h"
#include "StateMachine/Transition.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxAssertUtils.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ostrel::Lib::StateMachine
{
// The table-driven engine of the processing state machine: the current state, the entry and exit hooks of
// every state and one transition cell per (state, event) pair. dispatch runs one event through it; the
// caller runs one event at a time. The table is filled before the first dispatch and has no lock of its
// own; only the current state is read from other threads.
template <class Machine, int NumStates, int NumEvents>
class StateTable
{
public:
    using StateId = StateMachineClient::StateId;
    using EventPtr = std::shared_ptr<StateEvent>;
    // A member of the owning machine called with the state entered or left and the event.
    using StateHook = void (Machine::*)(StateId, EventPtr);

    // The timing a new guard has: the action runs after the exit hook, before the state switch.
    static constexpr std::int32_t DefaultTiming = 2;
    template <class E>
    using TableGuard = GuardObject<E, DefaultTiming>;

    explicit StateTable(Machine* owner)
        : m_owner(owner)
    {
    }

    StateTable(const StateTable&) = delete;
    StateTable& operator=(const StateTable&) = delete;

    StateId getCurrentState() const { return m_current_state.load(); }
    // For entering the initial state only; afterwards the state changes only in dispatch.
    void setCurrentState(StateId state) { m_current_state.store(state); }

    // Binds the three members to the owner; the third is kept but never called.
    void setStateCallbacks(StateId state, StateHook entry, StateHook exit, StateHook third)
    {
        StateRecord* record = recordOf(state);
        VX_PRECONDITION(record != nullptr);
        if (record == nullptr)
            return;
        record->entry = bindHook(entry);
        record->exit = bindHook(exit);
        record->third = bindHook(third);
    }

    // True when the state has an entry or an exit hook; otherwise the state is reported as not registered.
    bool isStateRegistered(StateId state) const
    {
        const StateRecord* record = recordOf(state);
        if (record != nullptr && (record->entry || record->exit))
            return true;
        StateMachineClient::stateNotRegistered(state);
        return false;
    }

    // A transition on events of class E whose condition and action are members of the given objects. An
    // object or member left null gives an empty callable: an empty condition refuses every event, an empty
    // action runs nothing. Returns the new guard, whose timing the caller may change.
    template <class E, class GuardTarget, class ActionTarget>
    Guard* addTransition(StateId from, StateId to, GuardTarget* guardObject,
                         bool (GuardTarget::*guardMember)(std::shared_ptr<E>), ActionTarget* actionObject,
                         void (ActionTarget::*actionMember)(std::shared_ptr<E>))
    {
        typename TableGuard<E>::Condition condition;
        if (guardObject != nullptr && guardMember != nullptr)
            condition = [guardObject, guardMember](std::shared_ptr<E> event) {
                return (guardObject->*guardMember)(std::move(event));
            };
        typename TableGuard<E>::Action action;
        if (actionObject != nullptr && actionMember != nullptr)
            action = [actionObject, actionMember](std::shared_ptr<E> event) {
                (actionObject->*actionMember)(std::move(event));
            };
        return addTransition<E>(from, to, std::move(condition), std::move(action));
    }

    // A transition whose condition always agrees and whose action does nothing.
    template <class E>
    Guard* addTransition(StateId from, StateId to)
    {
        return addTransition<E>(from, to, this, &StateTable::template defaultGuard<E>, this,
                                &StateTable::template defaultAction<E>);
    }

    // A transition with callables as condition and action.
    template <class E>
    Guard* addTransition(StateId from, StateId to, typename TableGuard<E>::Condition condition,
                         typename TableGuard<E>::Action action)
    {
        isStateRegistered(from);
        isStateRegistered(to);
        Transition* cell = cellOf(from, E::Id);
        VX_PRECONDITION(cell != nullptr);
        if (cell == nullptr)
            return nullptr;
        auto* guard = new TableGuard<E>(std::move(condition), std::move(action), static_cast<std::int32_t>(to));
        describe(from, to, E::Id);
        cell->addGuard(guard);
        return guard;
    }

    // Runs the event through the table: true when a transition was taken. The state machine registered as
    // VxIStateMachine learns the verdict before any action or hook runs.
    bool dispatch(EventPtr event)
    {
        const StateId from = getCurrentState();
        StateMachineClient::AcceptInfo info;
        info.from = from;
        info.event = event;
        Transition* cell = cellOf(from, event->getId());
        if (cell != nullptr)
        {
            info.defined = cell->hasGuards();
            info.hasTarget = cell->getTargetState() != Transition::NoTargetState;
        }
        if (!info.hasTarget || !cell->selectGuard(event))
        {
            StateMachineClient::setAcceptInfo(info);
            return false;
        }
        info.executed = true;
        info.to = static_cast<StateId>(cell->getTargetState());
        StateMachineClient::setAcceptInfo(info);
        runTransition(*cell, from, info.to, event);
        return true;
    }

    // The event names with their values, then every (from, to) pair with the events of its transitions.
    std::string dump() const
    {
        Ostrel::Lib::Util::StringConcatCustom text;
        text.appendCString("State machine events:\n");
        for (std::int32_t id = 0; id <= NumEvents; ++id)
        {
            text.append(fmt::format("{:<45}", StateMachineClient::getEventNameText(id)));
            text.appendCString(" = ");
            text.appendInt(id);
            text.appendChar('\n');
        }
        text.appendCString("State table configuration:\n");
        for (const auto& [key, lines] : m_descriptions)
        {
            text.append(key);
            text.appendChar('\n');
            for (const auto& line : lines)
                text.append(line);
            text.appendChar('\n');
        }
        return text.toStdString();
    }

private:
    using StateCallback = std::function<void(StateId, EventPtr)>;

    struct StateRecord
    {
        StateCallback entry;
        StateCallback exit;
        StateCallback third;
    };

    template <class E>
    bool defaultGuard(std::shared_ptr<E>)
    {
        return true;
    }

    template <class E>
    void defaultAction(std::shared_ptr<E>)
    {
    }

    StateCallback bindHook(StateHook hook) const
    {
        if (hook == nullptr || m_owner == nullptr)
            return {};
        return [owner = m_owner, hook](StateId state, EventPtr event) { (owner->*hook)(state, std::move(event)); };
    }

    StateRecord* recordOf(StateId state)
    {
        const auto index = static_cast<std::int32_t>(state);
        return index >= 0 && index < NumStates ? &m_states[static_cast<std::size_t>(index)] : nullptr;
    }

    const StateRecord* recordOf(StateId state) const
    {
        return const_cast<StateTable*>(this)->recordOf(state);
    }

    // The cell of the pair, found by one multiplication and addition; none outside the table.
    Transition* cellOf(StateId state, std::int32_t eventId)
    {
        const auto stateIndex = static_cast<std::int32_t>(state);
        if (stateIndex < 0 || stateIndex >= NumStates || eventId < 0 || eventId >= NumEvents)
            return nullptr;
        return &m_transitions[static_cast<std::size_t>(stateIndex * NumEvents + eventId)];
    }

    void describe(StateId from, StateId to, std::int32_t eventId)
    {
        std::string key = "[";
        key.append(StateMachineClient::getStateNameText(from));
        key.append("] --> [");
        key.append(StateMachineClient::getStateNameText(to));
        key.append("]");
        std::string line = "    <";
        line.append(StateMachineClient::getEventNameText(eventId));
        line.append(">\n");
        m_descriptions[key].push_back(std::move(line));
    }

    void runTransition(Transition& cell, StateId from, StateId to, const EventPtr& event)
    {
        const std::int32_t timing = cell.getSelectedGuardInfo();
        runActionAt(Guard::BeforeExit, timing, cell, event);
        callHook(&StateRecord::exit, from, event);
        runActionAt(Guard::BeforeSwitch, timing, cell, event);
        m_current_state.store(to);
        StateMachineClient::onStateChanged(from, to);
        runActionAt(Guard::BeforeEntry, timing, cell, event);
        callHook(&StateRecord::entry, to, event);
        runActionAt(Guard::AfterEntry, timing, cell, event);
        StateMachineClient::onTransitionFinished(getCurrentState(), event);
    }

    // Runs the selected guard's action when the timing holds the bit; the action runs at most once, since
    // running it clears the selection.
    void runActionAt(std::int32_t bit, std::int32_t timing, Transition& cell, const EventPtr& event)
    {
        if ((timing & bit) == 0)
            return;
        StateMachineClient::onInvokeAction(getCurrentState(), event);
        cell.execute(event);
    }

    void callHook(StateCallback StateRecord::*hook, StateId state, const EventPtr& event)
    {
        StateRecord* record = recordOf(state);
        if (record != nullptr && record->*hook)
            (record->*hook)(state, event);
    }

    Machine* m_owner;
    std::atomic<StateId> m_current_state{StateId::Invalid};
    std::array<StateRecord, NumStates> m_states;
    std::array<Transition, static_cast<std::size_t>(NumStates * NumEvents)> m_transitions;
    std::unordered_map<std::string, std::vector<std::string>> m_descriptions;
};
} // namespace Ostrel::Lib::StateMachine
