/*
 * Ends a message's flight on destruction and builds the text for its log lines.
 */
#include "Infrastructure/Messaging/VxMessageBase.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"

VxMessageBase::~VxMessageBase()
{
    VxMessageHandler::endFlight(*this);
}

std::string VxMessageBase::toString() const
{
    return messageIdToText(m_message_id) + ", SendId:" + std::to_string(m_send_id);
}
