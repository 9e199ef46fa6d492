/*
 * Steps a per-thread 32-bit state that wraps on overflow; restoring a saved state repeats the
 * values that followed it.
 */
#include "Utilities/VxRuntimeRandom.h"

namespace VX::Util
{
namespace
{
thread_local std::uint32_t randomState = 1;
} // namespace

int VxRuntimeRandom::next()
{
    randomState = randomState * 214013U + 2531011U;
    // From state 1 the new state is 2745024, which gives 41.
    return static_cast<int>((randomState >> 16) & 0x7fffU);
}

void VxRuntimeRandom::seed(std::uint32_t seed)
{
    randomState = seed;
}

std::uint32_t VxRuntimeRandom::getState()
{
    return randomState;
}

void VxRuntimeRandom::setState(std::uint32_t state)
{
    randomState = state;
}
} // namespace VX::Util
