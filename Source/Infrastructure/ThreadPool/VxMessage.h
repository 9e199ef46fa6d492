#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadBase.h"
#include "Infrastructure/ThreadPool/VxMessageBase.h"

#include <cstdint>
#include <utility>

namespace VX::ThreadPool
{
// Tag naming the flags of a thread-pool message type.
template <std::int32_t F>
struct VxMessageFlags
{
    static constexpr std::int32_t value = F;
};

// The payload of a thread-pool message that carries nothing.
class VxMessageEmptyPayload : public VxMessagePayloadBase
{
public:
    std::string toString() const override { return "Empty payload."; }
};

template <VxThreadPoolMessageId Id, typename Payload, typename Flags>
class VxMessage;

// A thread-pool message of a fixed id with its own copy of the payload.
template <VxThreadPoolMessageId Id, typename Payload, std::int32_t F>
class VxMessage<Id, Payload, VxMessageFlags<F>> : public VxMessageBase
{
public:
    using PayloadType = Payload;

    explicit VxMessage(Payload payload)
        : VxMessageBase(Id)
        , m_payload(std::move(payload))
    {
    }

    const Payload& getPayload() const { return m_payload; }

    std::string toString() const override { return VxMessageBase::toString() + ", Payload: " + m_payload.toString(); }
    bool isFlagSet(std::int32_t flag) const override { return (m_flags & flag) == flag; }

private:
    Payload m_payload;
    std::int32_t m_flags = F;
};
} // namespace VX::ThreadPool
