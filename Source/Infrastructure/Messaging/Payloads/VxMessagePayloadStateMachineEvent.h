#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadBase.h"
#include "StateMachine/StateEvent.h"

#include <memory>
#include <string>

// Carries one event to the state machine.
struct VxMessagePayloadStateMachineEvent : public VxMessagePayloadBase
{
    explicit VxMessagePayloadStateMachineEvent(std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event)
        : m_event(std::move(event))
    {
    }

    // "Event:<" + the event's name from the state machine's event table (none outside it) + ">. "
    std::string toString() const override;

    std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> m_event;
};
