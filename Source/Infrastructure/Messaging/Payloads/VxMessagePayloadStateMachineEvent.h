#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadBase.h"
#include "StateMachine/StateEvent.h"

#include <cstdint>
#include <memory>
#include <string_view>

// Carries one event to the state machine.
struct VxMessagePayloadStateMachineEvent : public VxMessagePayloadBase
{
    // The state machine's event-name table: the name of an event id, empty outside the table.
    using EventNameFunction = std::string_view (*)(std::int32_t eventId);

    explicit VxMessagePayloadStateMachineEvent(std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event)
        : m_event(std::move(event))
    {
    }

    // "Event:<" + event name + ">. "
    std::string toString() const override;

    // Installed by the state machine, which owns the event names.
    static void setEventNameFunction(EventNameFunction function);

    std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> m_event;
};
