#pragma once

#include "StateMachine/StateEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX::StateMachine
{
// An event as the state machine queues it, with the send id of the message that delivered it.
class VxEventHolder
{
public:
    VxEventHolder(std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event, std::uint32_t eventNumber);

    const std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>& getEvent() const { return m_event; }
    std::uint32_t getEventNumber() const { return m_event_number; }
    // "<" + event name + "(" + event number + ")>".
    std::string toString() const;

private:
    const std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> m_event;
    const std::uint32_t m_event_number;
};
} // namespace VX::StateMachine
