/*
 * Ties a message id, a payload type and a set of flags together at compile time, so that each
 * combination is a type of its own.
 */
#pragma once

#include "Infrastructure/ThreadPool/VxMessageBase.h"
#include "Infrastructure/ThreadPool/VxMessageEmptyPayload.h"
#include "Infrastructure/ThreadPool/VxMessageFlags.h"

#include <cstdint>
#include <utility>

namespace VX::ThreadPool
{
// Declared but not defined: a Flags argument other than VxMessageFlags does not compile.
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
    // True only if every requested bit is set: with flags 6, asking for 2 succeeds and asking for
    // 3 fails.
    bool isFlagSet(std::int32_t flag) const override { return (m_flags & flag) == flag; }

private:
    Payload m_payload;
    std::int32_t m_flags = F;
};
} // namespace VX::ThreadPool
