#pragma once

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "StateMachine/StateEvent.h"

#include <memory>

namespace VX::StateMachine
{
// Told on the message thread when the state machine leaves a state and when it enters one, with the event
// that caused it. Registers itself with the machine registered as VxIStateMachine when constructed (the
// machine must exist) and unregisters when destroyed (unless the machine is gone by then).
class VxIStateMachineListener
{
public:
    using StateId = StateMachineClient::StateId;
    using EventPtr = std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>;

    VxIStateMachineListener();
    VxIStateMachineListener(const VxIStateMachineListener&) = delete;
    VxIStateMachineListener& operator=(const VxIStateMachineListener&) = delete;

    // The event is shared with the machine and the other listeners: never change it.
    virtual void StateEntry(StateId state, EventPtr event);
    virtual void StateExit(StateId state, EventPtr event);
    virtual ~VxIStateMachineListener();
};
} // namespace VX::StateMachine
