#pragma once

namespace VX::StateMachine
{
// Fills the transition table of a state machine of type Machine: the hooks of every state right after the
// machine is built, the transitions once, when the machine sets its initial state.
template <class Machine>
class VxIStateMachineDefinition
{
public:
    virtual ~VxIStateMachineDefinition() = default;
    virtual void defineStates(Machine& machine) = 0;
    virtual void defineTransitions(Machine& machine) = 0;
};
} // namespace VX::StateMachine
