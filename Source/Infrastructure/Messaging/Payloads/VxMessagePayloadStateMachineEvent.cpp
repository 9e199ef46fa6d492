#include "Infrastructure/Messaging/Payloads/VxMessagePayloadStateMachineEvent.h"

#include <atomic>

namespace
{
std::atomic<VxMessagePayloadStateMachineEvent::EventNameFunction> eventNameFunction{nullptr};
}

std::string VxMessagePayloadStateMachineEvent::toString() const
{
    std::string text("Event:<");
    const auto nameOf = eventNameFunction.load();
    if (m_event && nameOf != nullptr)
        text.append(nameOf(m_event->getEventId()));
    text.append(">. ");
    return text;
}

void VxMessagePayloadStateMachineEvent::setEventNameFunction(EventNameFunction function)
{
    eventNameFunction = function;
}
