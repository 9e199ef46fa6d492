#pragma once

#include <chrono>
#include <cstdint>

namespace VX::Util
{
// The monotonic clock the timing utilities read.
struct VxSteadyClock
{
    static std::int64_t nowNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};
} // namespace VX::Util
