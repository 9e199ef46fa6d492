/*
 * Builds the text of a state machine event payload; a null event gives "Event:<>. " without a
 * name.
 */
#include "Infrastructure/Messaging/Payloads/VxMessagePayloadStateMachineEvent.h"

#include "Infrastructure/StateMachine/StateMachineClient.h"

std::string VxMessagePayloadStateMachineEvent::toString() const
{
    std::string text("Event:<");
    if (m_event)
        text.append(StateMachineClient::getEventNameText(m_event->getId()));
    text.append(">. ");
    return text;
}
