/*
 * Checks rounding of doubles where ties go to the even neighbour, in one form that returns a
 * double and one that returns a 32-bit integer. The first test feeds the same table to both forms;
 * the second covers only the integer form, near and beyond the limits of its range and for NaN.
 */
#include "Utilities/VxRounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

using VX::Util::roundHalfToEven;
using VX::Util::roundHalfToEvenToInt;

TEST(VxRoundingTest, HalvesGoToTheEvenNeighbourAndEverythingElseToTheNearest)
{
    // The expectations are checked under the default rounding mode, so a mode left changed by
    // other code on this thread stops the test here.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    struct Case
    {
        double value;
        std::int32_t expected;
    };
    const Case cases[] = {{0.5, 0},         {1.5, 2},          {2.5, 2},           {3.5, 4},
                          {-0.5, 0},        {-1.5, -2},        {-2.5, -2},         {2.4999999999, 2},
                          {2.5000000001, 3}, {-2.5000000001, -3}, {1234567.5, 1234568}, {22050.0, 22050}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(roundHalfToEvenToInt(c.value), c.expected) << c.value;
        // For -0.5 a result of -0.0 passes as well, because -0.0 == 0.0.
        EXPECT_EQ(roundHalfToEven(c.value), static_cast<double>(c.expected)) << c.value;
    }
}

TEST(VxRoundingTest, IntegerFormSaturatesOutsideTheRangeAndMapsNaNToZero)
{
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    // This tie is still in range and goes down to the even 2147483646, one below the maximum, so
    // the limit may only be applied to values that really pass it.
    EXPECT_EQ(roundHalfToEvenToInt(2147483646.5), 2147483646);
    EXPECT_EQ(roundHalfToEvenToInt(2147483647.4), highest);
    EXPECT_EQ(roundHalfToEvenToInt(1e12), highest);
    EXPECT_EQ(roundHalfToEvenToInt(std::numeric_limits<double>::infinity()), highest);
    EXPECT_EQ(roundHalfToEvenToInt(-2147483648.5), lowest);
    EXPECT_EQ(roundHalfToEvenToInt(-1e12), lowest);
    EXPECT_EQ(roundHalfToEvenToInt(std::nan("")), 0);
}
