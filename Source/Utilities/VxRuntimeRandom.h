#pragma once

#include <cstdint>

namespace VX::Util
{
// The pseudo-random sequence of the classic C run-time generator, with its range of 0 to 32,767: each value
// is bits 16 to 30 of a linear congruential state (state × 214013 + 2531011). Every thread has its own state,
// which starts as if seeded with 1.
class VxRuntimeRandom
{
public:
    static constexpr int kMaxValue = 32767;

    static int next();
    static void seed(std::uint32_t seed);

    // The calling thread's state, to put it back later.
    static std::uint32_t getState();
    static void setState(std::uint32_t state);
};
} // namespace VX::Util
