#pragma once

#include "Infrastructure/Messaging/VxMessageId.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

// A typed application message: it travels through JUCE's queue and carries its id and the send id that
// the post gave it (-1 until it is posted).
class VxMessageBase : public juce::Message
{
public:
    explicit VxMessageBase(VxMessageId id)
        : m_message_id(static_cast<std::int32_t>(id))
    {
    }

    // "<" + id name + ">, SendId:" + send id.
    virtual std::string toString() const;
    // True when every bit of the flag is set in the message type's flags.
    virtual bool isFlagSet(std::int32_t flag) const = 0;

    VxMessageId getMessageId() const { return static_cast<VxMessageId>(m_message_id); }
    std::int32_t getSendId() const { return m_send_id; }
    void setSendId(std::int32_t sendId) { m_send_id = sendId; }

private:
    std::int32_t m_message_id;
    std::int32_t m_send_id = -1;
};
