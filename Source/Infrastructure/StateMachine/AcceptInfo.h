#pragma once

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "StateMachine/StateEvent.h"

#include <memory>

namespace StateMachineClient
{
// The transition table's verdict on one dispatched event.
struct AcceptInfo
{
    StateId from = StateId::Invalid;
    // Meaningful only when executed is true.
    StateId to = StateId::Invalid;
    std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event;
    // The state has at least one transition for the event.
    bool defined = false;
    // A transition was taken.
    bool executed = false;
    // The table cell names a target state.
    bool hasTarget = false;
};
} // namespace StateMachineClient
