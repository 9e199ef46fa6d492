/*
 * Pairs a shared event with its number, both fixed at construction, and names the pair as text
 * using the event's id.
 */
#include "Infrastructure/StateMachine/VxEventHolder.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Util/StringConcatCustom.h"

namespace VX::StateMachine
{
VxEventHolder::VxEventHolder(std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event, std::uint32_t eventNumber)
    : m_event(std::move(event))
    , m_event_number(eventNumber)
{
}

std::string VxEventHolder::toString() const
{
    Ostrel::Lib::Util::StringConcatCustom text;
    text.appendChar('<');
    // A holder may have no event; the name is then left out and number 7 gives "<(7)>".
    if (m_event)
        text.append(StateMachineClient::getEventNameText(m_event->getId()));
    text.appendChar('(');
    text.appendInt(static_cast<std::int32_t>(m_event_number));
    text.appendCString(")>");
    return text.toStdString();
}
} // namespace VX::StateMachine
