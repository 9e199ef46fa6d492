#pragma once

#include <cstdint>

namespace VX::StateMachine
{
// A secondary listener of the state machine, for the automated tests: told on the state-machine thread the
// number (send id) of every processed event. Registers itself with the machine registered as
// VxIStateMachine when constructed and unregisters when destroyed. It runs while the machine processes, so
// it must never wait for the message thread.
class VxIStateMachineListenerTesting
{
public:
    VxIStateMachineListenerTesting();
    VxIStateMachineListenerTesting(const VxIStateMachineListenerTesting&) = delete;
    VxIStateMachineListenerTesting& operator=(const VxIStateMachineListenerTesting&) = delete;

    virtual void eventProcessed(std::int32_t eventNumber);
    virtual ~VxIStateMachineListenerTesting();
};
} // namespace VX::StateMachine
