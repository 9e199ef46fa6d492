#pragma once

#include "Infrastructure/Messaging/VxMessageId.h"

#include <juce_events/juce_events.h>

#include <atomic>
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
    // A message freed while its post is still in flight (a queue that refused or dropped it) ends the flight.
    ~VxMessageBase() override;

    // "<" + id name + ">, SendId:" + send id.
    virtual std::string toString() const;
    // True when every bit of the flag is set in the message type's flags.
    virtual bool isFlagSet(std::int32_t flag) const = 0;

    VxMessageId getMessageId() const { return static_cast<VxMessageId>(m_message_id); }
    std::int32_t getSendId() const { return m_send_id; }
    void setSendId(std::int32_t sendId) { m_send_id = sendId; }

private:
    friend class VxMessageHandler;

    std::int32_t m_message_id;
    std::int32_t m_send_id = -1;
    // The send id the handler counts in flight for this message, from its post until its delivery ends; 0
    // when none.
    std::atomic<std::int32_t> m_send_id_in_flight{0};
};
