#pragma once

#include "Infrastructure/StateMachine/AcceptInfo.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "InterfaceManagement/Interfaceable.h"

#include <string>

namespace VX::StateMachine
{
class VxIStateMachineListener;
class VxIStateMachineListenerTesting;

// The processing state machine, registered under this interface. The transition table hands it the verdict
// on every dispatched event (setAcceptInfo); the other operations serve listeners, shutdown and tests.
// A transition waits for the message thread to run its listeners, so code on the message thread never
// waits for a transition to complete (see VxStateMachine).
class VxIStateMachine : public Interfaceable, public InterfaceClass<VxIStateMachine>
{
public:
    using StateId = StateMachineClient::StateId;
    using EventId = StateMachineClient::EventId;

    ~VxIStateMachine() override = default;
    void setRunLevel(RunLevel runLevel) override = 0;
    // Read without a lock from any thread.
    virtual StateId getCurrentState() = 0;
    virtual void setInitialState() = 0;
    virtual void addListener(VxIStateMachineListener* listener) = 0;
    virtual void removeListener(VxIStateMachineListener* listener) = 0;
    virtual void addSecondaryListener(VxIStateMachineListenerTesting* listener) = 0;
    virtual void removeSecondaryListener(VxIStateMachineListenerTesting* listener) = 0;
    virtual void setAcceptInfo(const StateMachineClient::AcceptInfo& info) = 0;
    virtual StateMachineClient::AcceptInfo getAcceptInfo() = 0;
    virtual void stateNotRegistered(StateId state) = 0;
    // True while events are outstanding; with false, held-back events do not count as outstanding.
    virtual bool compareEventCounter(bool includeHeldEvents) = 0;
    virtual int getEventCounter() = 0;
    virtual std::string getStateName(StateId state) = 0;
    virtual std::string getEventName(EventId event) = 0;
    // StateId::Invalid stands for the current state.
    virtual bool isStableState(StateId state = StateId::Invalid) = 0;
    virtual bool isTransitionalState(StateId state = StateId::Invalid) = 0;
};
} // namespace VX::StateMachine
