#pragma once

#include <cstdint>

namespace VX::ThreadPool
{
// Tag naming the flags of a thread-pool message type.
template <std::int32_t F>
struct VxMessageFlags
{
    static constexpr std::int32_t value = F;
};
} // namespace VX::ThreadPool
