#pragma once

#include <cstdint>

// Delivery flags of a message type, as a bit set.
enum VxMessageFlag : std::int32_t
{
    // Delivery does not report a message for which no callback is registered.
    VxMessageFlagReceiversOptional = 1,
    // The post and delivery trace lines are not written.
    VxMessageFlagQuiet = 2
};

// Tag naming the flags of a message type.
template <std::int32_t F>
struct VxMessageFlags
{
    static constexpr std::int32_t value = F;
};
