/*
 * Checks a pseudo-random generator whose state belongs to the calling thread: its sequence from
 * seed 1, the range of its values and the separation between threads. Each test first takes a
 * guard that saves the state and writes it back at scope exit, so that seeding here does not
 * change what later code on the same thread draws.
 */
#include "Utilities/VxRuntimeRandom.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>
#include <vector>

using VX::Util::VxRuntimeRandom;
using testing::ElementsAre;

namespace
{
// Puts the calling thread's generator state back when the test ends.
class RandomStateGuard
{
public:
    RandomStateGuard() : m_state(VxRuntimeRandom::getState()) {}
    ~RandomStateGuard() { VxRuntimeRandom::setState(m_state); }

private:
    std::uint32_t m_state;
};

std::vector<int> firstValues(int count)
{
    std::vector<int> values;
    for (int index = 0; index < count; ++index)
        values.push_back(VxRuntimeRandom::next());
    return values;
}
} // namespace

TEST(VxRuntimeRandom, SeedOneGivesTheClassicRuntimeSequence)
{
    RandomStateGuard guard;
    VxRuntimeRandom::seed(1);
    EXPECT_THAT(firstValues(5), ElementsAre(41, 18467, 6334, 26500, 19169));
}

TEST(VxRuntimeRandom, ValuesSpanExactlyZeroTo32767)
{
    RandomStateGuard guard;
    VxRuntimeRandom::seed(12345);
    int smallest = VxRuntimeRandom::kMaxValue;
    int largest = 0;
    // The 1048576 draws over 32768 possible values make about 32 per value, enough for both ends
    // to turn up, and the fixed seed makes each run draw the same values.
    for (int index = 0; index < 1 << 20; ++index)
    {
        const int value = VxRuntimeRandom::next();
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    EXPECT_EQ(smallest, 0);
    EXPECT_EQ(largest, 32767);
}

TEST(VxRuntimeRandom, EachThreadStartsFromSeedOneAndKeepsItsOwnState)
{
    RandomStateGuard guard;
    VxRuntimeRandom::seed(99);
    const std::uint32_t before = VxRuntimeRandom::getState();
    std::vector<int> otherThread;
    // The new thread never seeds, yet gets the start of the seed 1 sequence although this thread
    // was seeded with 99. join() has to come before otherThread is read, as it ends the only
    // writer.
    std::thread([&otherThread] { otherThread = firstValues(2); }).join();
    EXPECT_THAT(otherThread, ElementsAre(41, 18467));
    EXPECT_EQ(VxRuntimeRandom::getState(), before);
}
