#include "SignalProcessing/Layout/VxLookAheadControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using VX::Data::VxGrooveBuffer;
using VX::SignalProcessing::VxLookAheadControl;
using VX::SignalProcessing::VxLookAheadGains;

namespace
{
// Powers of two keep pitch / s, the running radius and the predicted land exact in float and double.
constexpr std::int32_t kLookAheadRevolution = 128;
constexpr int kLookAheadHalf = kLookAheadRevolution / 2;

void fillLookAheadChannel(VxGrooveBuffer& buffer, VxGrooveBuffer::Channel channel, int first, int count, float value)
{
    float* data = buffer.getWritePointer(channel);
    std::fill(data + first, data + first + count, value);
}

std::vector<float> lookAheadChannelOf(const VxGrooveBuffer& buffer, VxGrooveBuffer::Channel channel)
{
    const float* data = buffer.getReadPointer(channel);
    return std::vector<float>(data, data + buffer.getNumSamples());
}
} // namespace

TEST(VxLookAheadDepthControl, LeavesDepthAloneWhileHalfTheExcursionDifferenceFitsAboveTheMinimum)
{
    constexpr int count = 1000;
    constexpr float depth = 0.05f;
    constexpr double minDepth = 0.04;
    // L - R never exceeds 2 * (depth - minDepth) = 0.02.
    const std::vector<std::function<void(float*, float*, int)>> modulations = {
        [](float*, float*, int) {},
        [](float* l, float* r, int i) { l[i] = 0.01f; r[i] = -0.0099f; },
        [](float* l, float* r, int i) { l[i] = static_cast<float>(0.0099 * std::sin(i * 0.1)); r[i] = -l[i]; },
        [](float* l, float* r, int i) { l[i] = -0.3f; r[i] = 0.3f; },
    };
    for (std::size_t c = 0; c < modulations.size(); ++c)
    {
        VxGrooveBuffer buffer(count);
        fillLookAheadChannel(buffer, VxGrooveBuffer::Depth, 0, count, depth);
        float* l = buffer.getWritePointer(VxGrooveBuffer::LeftExcursion);
        float* r = buffer.getWritePointer(VxGrooveBuffer::RightExcursion);
        for (int i = 0; i < count; ++i)
            modulations[c](l, r, i);
        VxLookAheadControl::applyDepthControl(buffer, kLookAheadRevolution, count, minDepth);
        EXPECT_EQ(lookAheadChannelOf(buffer, VxGrooveBuffer::Depth), std::vector<float>(count, depth)) << "case " << c;
    }
}

TEST(VxLookAheadDepthControl, ShortVerticalPeakRampsTheDepthOverHalfARevolutionEitherSide)
{
    constexpr int count = 1000;
    constexpr int peak = 500;
    constexpr float depth = 0.05f;
    constexpr double shortfall = 0.001;
    VxGrooveBuffer buffer(count);
    fillLookAheadChannel(buffer, VxGrooveBuffer::Depth, 0, count, depth);
    // Half of L - R reaches 0.001 mm into the minimum depth at one sample only.
    buffer.getWritePointer(VxGrooveBuffer::LeftExcursion)[peak] = static_cast<float>(shortfall);
    buffer.getWritePointer(VxGrooveBuffer::RightExcursion)[peak] = static_cast<float>(-shortfall);
    // Samples of the last half revolution, which the control must leave alone, carry a marker depth.
    fillLookAheadChannel(buffer, VxGrooveBuffer::Depth, count - kLookAheadHalf, kLookAheadHalf, 0.07f);

    VxLookAheadControl::applyDepthControl(buffer, kLookAheadRevolution, count, depth);

    const auto result = lookAheadChannelOf(buffer, VxGrooveBuffer::Depth);
    const double h = kLookAheadHalf;
    for (int i = 0; i < count - kLookAheadHalf; ++i)
    {
        double expectedOffset = 0.0;
        if (i >= peak - kLookAheadHalf && i < peak)
            expectedOffset = shortfall * (i - (peak - kLookAheadHalf) + 1) / h;
        else if (i >= peak && i <= peak + kLookAheadHalf)
            expectedOffset = shortfall * (1.0 - (i - peak) / h);
        ASSERT_NEAR(result[i], depth + expectedOffset, 2e-8) << "sample " << i;
    }
    EXPECT_NEAR(result[peak], depth + shortfall, 1e-8);
    for (int i = count - kLookAheadHalf; i < count; ++i)
        ASSERT_EQ(result[i], 0.07f) << "sample " << i;
}

namespace
{
// A groove of `count` samples whose first `leadIn` samples have pitch 1 mm per revolution, no modulation and
// no depth: without control the predicted land stays exactly 1 mm (half the pitch plus half a revolution of
// travel).
VxGrooveBuffer makeLookAheadPitchFixture(int leadIn, int count)
{
    VxGrooveBuffer buffer(leadIn + count);
    fillLookAheadChannel(buffer, VxGrooveBuffer::Pitch, 0, leadIn, 1.0f);
    return buffer;
}
} // namespace

TEST(VxLookAheadPitchControl, ShortfallRaisesByTwiceItAtOnceAndHoldsForHalfARevolution)
{
    constexpr int leadIn = 2 * kLookAheadRevolution;
    constexpr int count = 6 * kLookAheadRevolution;
    constexpr int shortfallAt = leadIn + 100;
    constexpr float shortfall = 0.001953125f; // 2^-9
    auto buffer = makeLookAheadPitchFixture(leadIn, count);
    // The depth of the turn ahead eats into the land of exactly one sample.
    buffer.getWritePointer(VxGrooveBuffer::Depth)[shortfallAt + kLookAheadHalf] = shortfall;

    VxLookAheadControl::applyPitchControl(buffer, kLookAheadRevolution, leadIn, count, 1.0);

    const auto pitch = lookAheadChannelOf(buffer, VxGrooveBuffer::Pitch);
    for (int j = leadIn; j < shortfallAt; ++j)
        ASSERT_EQ(pitch[j], 1.0f) << "no surplus, so no lowering before the shortfall, sample " << j;
    EXPECT_EQ(pitch[shortfallAt], 1.0f + 2.0f * shortfall);
    for (int j = shortfallAt; j <= shortfallAt + 2 * kLookAheadHalf; ++j)
        ASSERT_EQ(pitch[j], pitch[shortfallAt]) << "held and collecting until sample " << j;
    EXPECT_LT(pitch[shortfallAt + 2 * kLookAheadHalf + 1], pitch[shortfallAt]);
}

TEST(VxLookAheadPitchControl, SurplusIsCollectedAndLoweredOnlyEveryHalfRevolutionAndOneSample)
{
    constexpr int leadIn = 2 * kLookAheadRevolution;
    constexpr int count = 8 * kLookAheadRevolution;
    auto buffer = makeLookAheadPitchFixture(leadIn, count);
    // The turn behind leans ever further inwards, so the land keeps growing and every window has a surplus
    // to collect, without ever a shortfall.
    float* left = buffer.getWritePointer(VxGrooveBuffer::LeftExcursion);
    for (int i = 0; i < leadIn + count; ++i)
        left[i] = static_cast<float>(-0.0001 * i);

    VxLookAheadControl::applyPitchControl(buffer, kLookAheadRevolution, leadIn, count, 0.25);

    const auto pitch = lookAheadChannelOf(buffer, VxGrooveBuffer::Pitch);
    // The first sample's surplus alone, lowered at the second sample.
    EXPECT_EQ(pitch[leadIn], 1.0f);
    const double firstLand = 1.0 - left[leadIn - kLookAheadHalf];
    EXPECT_NEAR(pitch[leadIn + 1], 1.0 + (0.25 - firstLand), 1e-6);
    int lowerings = 0;
    for (int j = leadIn + 1; j < leadIn + count - kLookAheadHalf; ++j)
    {
        ASSERT_LE(pitch[j], pitch[j - 1]) << "no shortfall, so never a rise, sample " << j;
        if (pitch[j] < pitch[j - 1])
        {
            ASSERT_EQ((j - (leadIn + 1)) % (kLookAheadHalf + 1), 0) << "lowered off the grid at sample " << j;
            ++lowerings;
        }
    }
    EXPECT_EQ(lowerings, (count - kLookAheadHalf - 2) / (kLookAheadHalf + 1) + 1);
    for (int j = leadIn + count - kLookAheadHalf; j < leadIn + count; ++j)
        ASSERT_EQ(pitch[j], pitch[leadIn + count - kLookAheadHalf - 1]) << "final pitch at sample " << j;
}

TEST(VxLookAheadPitchControl, ScaledLookAheadWeightsTheTurnAhead)
{
    constexpr int leadIn = 2 * kLookAheadRevolution;
    constexpr int count = 4 * kLookAheadRevolution;
    constexpr int at = leadIn + 10;
    const double threeDecibels = std::pow(10.0, 3.0 * 0.05);
    struct Case
    {
        VxLookAheadGains gains;
        double expectedRise;
    };
    const Case cases[] = {
        {{1.0, 1.0, false}, 2 * (0.014 - 0.004)},
        {{1.0, 1.0, true}, 2 * (0.014 - 0.004)},
        {{1.0, threeDecibels, true}, 2 * (0.014 * threeDecibels - 0.004)},
        {{0.0, 1.0, true}, 2 * 0.014},
    };
    for (const auto& c : cases)
    {
        auto buffer = makeLookAheadPitchFixture(leadIn, count);
        buffer.getWritePointer(VxGrooveBuffer::Depth)[at + kLookAheadHalf] = 0.01f;
        buffer.getWritePointer(VxGrooveBuffer::RightExcursion)[at + kLookAheadHalf] = 0.004f;
        // The excursion of the same sample widens the land again unless the lateral gain removes it.
        buffer.getWritePointer(VxGrooveBuffer::Depth)[at + kLookAheadHalf] += 0.004f;
        VxLookAheadControl::applyPitchControl(buffer, kLookAheadRevolution, leadIn, count, 1.0, c.gains);
        const auto pitch = lookAheadChannelOf(buffer, VxGrooveBuffer::Pitch);
        EXPECT_NEAR(pitch[at] - pitch[at - 1], c.expectedRise, 1e-6)
            << "gains " << c.gains.lateral << "/" << c.gains.vertical << (c.gains.scaled ? " scaled" : "");
    }
}

TEST(VxLookAheadPitchControl, ReadsNothingBeforeTheGrooveWhenStartingWithinHalfARevolution)
{
    for (const int start : {0, 1, kLookAheadHalf - 1, kLookAheadHalf})
    {
        constexpr int count = 3 * kLookAheadRevolution;
        auto buffer = makeLookAheadPitchFixture(start, count);
        fillLookAheadChannel(buffer, VxGrooveBuffer::LeftExcursion, 0, start + count, 0.02f);
        fillLookAheadChannel(buffer, VxGrooveBuffer::Depth, 0, start + count, 0.03f);
        VxLookAheadControl::applyPitchControl(buffer, kLookAheadRevolution, start, count, 0.1);
        const auto pitch = lookAheadChannelOf(buffer, VxGrooveBuffer::Pitch);
        if (start == 0)
        {
            // No pitch, no travelled radius and nothing behind: the land is only the depth ahead, -0.03 mm.
            EXPECT_NEAR(pitch[0], 2 * (0.1 + 0.03), 1e-6);
        }
        for (int j = start; j < start + count; ++j)
            ASSERT_TRUE(std::isfinite(pitch[j])) << "start " << start << ", sample " << j;
    }
}
