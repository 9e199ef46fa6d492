#pragma once

#include "Infrastructure/ThreadPool/VxThreadPoolMessageId.h"

#include <cstdint>
#include <string>

namespace VX::ThreadPool
{
// Base of the thread-pool message family. These messages never pass through the JUCE message loop: they
// are queued on the thread-pool thread and told apart there by their dynamic type.
class VxMessageBase
{
public:
    explicit VxMessageBase(VxThreadPoolMessageId id)
        : m_message_id(id)
    {
    }
    virtual ~VxMessageBase() = default;

    // The id's name; the empty text for an id outside the table.
    virtual std::string toString() const { return std::string(getThreadPoolMessageIdName(m_message_id)); }
    virtual bool isFlagSet(std::int32_t flag) const = 0;

    std::int32_t getMessageId() const { return m_message_id; }

private:
    std::int32_t m_message_id;
};
} // namespace VX::ThreadPool
