#pragma once

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/StateTable.h"
#include "Infrastructure/StateMachine/VxIStateMachineActions.h"
#include "Infrastructure/StateMachine/VxIStateMachineDefinition.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "StateMachine/Guard.h"

#include <memory>

namespace VX::StateMachine
{
// The processing states and the transitions of the application.
//
// What it needs of Machine:
// - getStateTable(): its StateTable<Machine, 4, 20>;
// - the hooks StateEntry and StateExit (state id, shared pointer to StateEvent), bound to every state;
// - checkEvent (shared pointer to E) -> bool for every event class E with a transition (overloads or a
//   member template), the condition of every transition but those of the default form;
// - noAction (shared pointer to E) for VxEvent<13> and VxEvent<18>;
// - getGatekeeper().registerTransition(from, to, event id), told of every transition before it is added;
// - getActionReceiver(): the VxIStateMachineActions whose members are the actions (the project handler);
//   without one the transitions run no action.
template <class Machine>
class VxStateMachineDefinition : public VxIStateMachineDefinition<Machine>
{
public:
    using StateId = StateMachineClient::StateId;
    using EventId = StateMachineClient::EventId;
    using Table = Ostrel::Lib::StateMachine::StateTable<Machine, static_cast<int>(StateId::NumElements),
                                                        static_cast<int>(EventId::NumElements)>;
    using Guard = Ostrel::Lib::StateMachine::Guard;
    using Actions = VxIStateMachineActions;

    void defineStates(Machine& machine) override
    {
        Table& table = machine.getStateTable();
        for (const StateId state : {StateId::DiscLayout, StateId::ProjectProcessing, StateId::GrooveProcessing,
                                    StateId::TracksProcessing})
            table.setStateCallbacks(state, &Machine::StateEntry, &Machine::StateExit, nullptr);
    }

    void defineTransitions(Machine& machine) override
    {
        constexpr StateId discLayout = StateId::DiscLayout;
        constexpr StateId tracks = StateId::TracksProcessing;
        constexpr StateId project = StateId::ProjectProcessing;
        constexpr StateId groove = StateId::GrooveProcessing;
        Actions* actions = machine.getActionReceiver();

        add(machine, discLayout, discLayout, actions, &Actions::onSwitchCurrentSide)->setTiming(Guard::BeforeSwitch);
        addDefault<VxEventSwitchCurrentTrackListSelection>(machine, discLayout, discLayout);
        add(machine, discLayout, tracks, actions, &Actions::onAddTracks)->setTiming(Guard::AfterEntry);
        add(machine, discLayout, tracks, actions, &Actions::onAddSide)->setTiming(Guard::AfterEntry);
        add(machine, discLayout, tracks, actions, &Actions::onRemoveSides)->setTiming(Guard::AfterEntry);
        add(machine, discLayout, tracks, actions, &Actions::onRemoveTracks)->setTiming(Guard::AfterEntry);
        add(machine, discLayout, tracks, actions, &Actions::onMoveTracks)->setTiming(Guard::AfterEntry);
        addDefault<VxEvent<7>>(machine, tracks, discLayout);
        addDefault<VxEvent<8>>(machine, tracks, discLayout);
        add(machine, discLayout, project, actions, &Actions::onNewProject)->setTiming(Guard::BeforeSwitch);
        add(machine, discLayout, project, actions, &Actions::onLoadProject)->setTiming(Guard::AfterEntry);
        add(machine, discLayout, project, actions, &Actions::onSaveProject)->setTiming(Guard::BeforeSwitch);
        add<VxEvent<13>>(machine, project, discLayout, &machine, &Machine::noAction);
        addDefault<VxEvent<14>>(machine, project, discLayout);
        add(machine, discLayout, groove, actions, &Actions::onGenerateGroove)->setTiming(Guard::BeforeSwitch);
        add(machine, discLayout, groove, actions, &Actions::onClearGroove)->setTiming(Guard::BeforeSwitch);
        add(machine, groove, groove, actions, &Actions::onCancelGrooveProcessing)->setTiming(Guard::BeforeSwitch);
        add<VxEvent<18>>(machine, groove, discLayout, &machine, &Machine::noAction);
        addDefault<VxEvent<19>>(machine, groove, discLayout);
    }

private:
    // A transition guarded by the machine's checkEvent, with a member of the target as its action.
    template <class E, class Target>
    static Guard* add(Machine& machine, StateId from, StateId to, Target* target,
                      void (Target::*action)(std::shared_ptr<E>))
    {
        machine.getGatekeeper().registerTransition(from, to, static_cast<EventId>(E::Id));
        Table& table = machine.getStateTable();
        return table.template addTransition<E>(
            from, to, &machine, static_cast<bool (Machine::*)(std::shared_ptr<E>)>(&Machine::checkEvent), target,
            action);
    }

    // A transition of the table's default form: always taken, no action.
    template <class E>
    static Guard* addDefault(Machine& machine, StateId from, StateId to)
    {
        machine.getGatekeeper().registerTransition(from, to, static_cast<EventId>(E::Id));
        Table& table = machine.getStateTable();
        return table.template addTransition<E>(from, to);
    }
};
} // namespace VX::StateMachine
