#include "Infrastructure/Messaging/VxMessageBase.h"

std::string VxMessageBase::toString() const
{
    return messageIdToText(m_message_id) + ", SendId:" + std::to_string(m_send_id);
}
