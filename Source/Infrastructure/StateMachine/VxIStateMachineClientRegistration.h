#pragma once

#include "InterfaceManagement/Interfaceable.h"

namespace VX::StateMachine
{
class VxIStateMachineActions;

// Through it the project handler becomes the receiver of every transition action of the state machine.
class VxIStateMachineClientRegistration : public Interfaceable, public InterfaceClass<VxIStateMachineClientRegistration>
{
public:
    ~VxIStateMachineClientRegistration() override = default;
    void setRunLevel(RunLevel runLevel) override = 0;
    // Takes effect for the transitions defined afterwards, when the machine sets its initial state.
    virtual void setReceiver(VxIStateMachineActions* receiver) = 0;
};
} // namespace VX::StateMachine
