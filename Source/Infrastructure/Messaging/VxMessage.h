/*
 * Ties a message id, a payload type and a flag set into one C++ type, so that posting and
 * registering code reads them at compile time, while delivery reaches id and flags through the
 * base class.
 */
#pragma once

#include "Infrastructure/Messaging/VxMessageBase.h"
#include "Infrastructure/Messaging/VxMessageEmptyPayload.h"
#include "Infrastructure/Messaging/VxMessageFlags.h"

#include <type_traits>
#include <utility>

template <VxMessageId Id, typename Payload, typename Flags>
class VxMessage;

// A message of a fixed id with its payload, held by value, and the delivery flags of its type.
template <VxMessageId Id, typename Payload, std::int32_t F>
class VxMessage<Id, Payload, VxMessageFlags<F>> : public VxMessageBase
{
public:
    using PayloadType = Payload;
    static constexpr VxMessageId MessageId = Id;
    static constexpr std::int32_t Flags = F;

    // The condition depends on P, so it removes this constructor only for payloads with data,
    // which must be passed in.
    template <typename P = Payload, typename = std::enable_if_t<std::is_same_v<P, VxMessageEmptyPayload>>>
    VxMessage()
        : VxMessageBase(Id)
    {
    }

    explicit VxMessage(Payload payload)
        : VxMessageBase(Id)
        , m_payload(std::move(payload))
    {
    }

    const Payload& getPayload() const { return m_payload; }
    Payload& getPayload() { return m_payload; }

    std::string toString() const override
    {
        std::string text = VxMessageBase::toString() + ", Payload: ";
        if constexpr (std::is_same_v<Payload, VxMessageEmptyPayload>)
            text += "Empty payload.";
        else
            text += m_payload.toString();
        return text;
    }

    // All bits must match: with F = 1, asking for 3 gives 1 & 3 = 1, hence false.
    bool isFlagSet(std::int32_t flag) const override { return (m_flags & flag) == flag; }

private:
    Payload m_payload;
    std::int32_t m_flags = F;
};
