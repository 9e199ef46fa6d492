/*
 * Feeds the VU meter 48 kHz float blocks and checks two readings, the needle through readVU and
 * the held peak through readPeakHold. A phase-continuous sine supplies the signal, and the helpers
 * bring a meter to a known state before a test goes on with silence, loud outliers or odd block
 * lengths. Both readings depend on one maximum gathered while blocks are processed: readVU lets
 * the next block restart it, readPeakHold leaves it alone. The order of readings and blocks is
 * therefore part of what each test checks.
 */
#include "Components/AudioController/VxVUMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

using VX::Audio::VxVUMeter;

namespace
{
constexpr double vuTestRate = 48000.0;
// Two seconds at 48 kHz. The block sizes used below divide it without remainder: 200 blocks of
// 480, 32000 of 3 or 9600 of 10.
constexpr int vuTestHoldSamples = 96000;

// A sine of 1 kHz at 48 kHz, continuing across calls.
class VuTestSine
{
public:
    explicit VuTestSine(double amplitude) : m_amplitude(amplitude) {}

    std::vector<float> next(int count)
    {
        std::vector<float> block(static_cast<std::size_t>(count));
        // One period is 48 samples, so index 12 gives sin(pi/2), the full amplitude.
        for (auto& sample : block)
            sample = static_cast<float>(m_amplitude * std::sin(2.0 * M_PI * 1000.0 * m_index++ / vuTestRate));
        return block;
    }

private:
    double m_amplitude;
    // Counts samples over all calls, so that a following block joins on without a jump in phase.
    long m_index = 0;
};

// The readings of a meter fed the sine and read after every millisecond of audio.
std::vector<float> vuReadEachMillisecond(double amplitude, int milliseconds)
{
    VxVUMeter meter;
    meter.init(vuTestRate);
    VuTestSine sine(amplitude);
    std::vector<float> readings;
    for (int ms = 0; ms < milliseconds; ++ms)
    {
        // 48 samples are one millisecond and also one whole period. They divide into twelve groups
        // of four, so no sample is left out of the integration.
        const auto block = sine.next(48);
        meter.process(block.data(), 48);
        // Reading after each block restarts the maximum, so every entry describes its own
        // millisecond and a later fall of the needle stays visible.
        readings.push_back(meter.readVU());
    }
    return readings;
}

// Averages the last 500 readings, half a second of audio, to even out the ripple. The vector must
// hold at least 500 entries, or the tail would begin before its first element.
float vuSettledReading(const std::vector<float>& readings)
{
    const auto tail = readings.end() - 500;
    return static_cast<float>(std::accumulate(tail, readings.end(), 0.0) / 500.0);
}

void vuProcessSilence(VxVUMeter& meter, int blockSize, int blocks)
{
    const std::vector<float> silence(static_cast<std::size_t>(blockSize), 0.0f);
    for (int i = 0; i < blocks; ++i)
        meter.process(silence.data(), blockSize);
}

// A meter whose peak hold was just taken from two seconds of a full-scale sine; the needle has settled.
VxVUMeter vuMeterWithFreshPeak()
{
    VxVUMeter meter;
    meter.init(vuTestRate);
    VuTestSine sine(1.0);
    const auto block = sine.next(2 * static_cast<int>(vuTestRate));
    // The whole run is one block and no reading follows. The maximum therefore still includes the
    // overshoot, which is why the held peak lies above 1 although the needle has settled near 1.
    meter.process(block.data(), static_cast<int>(block.size()));
    return meter;
}
} // namespace

TEST(VxVUMeterTest, SineStepHasVuBallistics)
{
    const auto readings = vuReadEachMillisecond(1.0, 2000);
    const float settled = vuSettledReading(readings);
    EXPECT_NEAR(settled, 0.999f, 0.002f) << "a steady sine of amplitude 1 reads about 1";

    // Finds the first reading within 1% of the settled value, the usual measure of a needle's rise
    // time.
    const auto reached = std::find_if(readings.begin(), readings.end(),
                                      [settled](float reading) { return reading >= 0.99f * settled; });
    // Entry 0 is read after the first millisecond, hence the added 1: index 299 means 300 ms. If
    // no reading gets there, the result is 2001 and the upper bound fails.
    const auto milliseconds = static_cast<int>(reached - readings.begin()) + 1;
    EXPECT_GE(milliseconds, 285);
    EXPECT_LE(milliseconds, 315);

    const float highest = *std::max_element(readings.begin(), readings.end());
    EXPECT_GT(highest / settled - 1.0f, 0.005f) << "the needle overshoots";
    EXPECT_LT(highest / settled - 1.0f, 0.015f);

    const auto half = vuReadEachMillisecond(0.5, 2000);
    EXPECT_NEAR(vuSettledReading(half), 0.5f * settled, 1e-3f) << "the reading is linear in the amplitude";
}

TEST(VxVUMeterTest, OnlyWholeGroupsOfFourAreIntegrated)
{
    VuTestSine sine(1.0);
    const auto start = sine.next(4800);
    // Taken from the same running sine, so the 480 samples after it continue the phase beyond all
    // ten, whether or not a meter used the last two.
    auto tenSamples = sine.next(10);
    auto nextBlock = sine.next(480);

    VxVUMeter withTail = vuMeterWithFreshPeak();
    // The copy starts from identical state, so any later difference can only come from the two
    // extra samples.
    VxVUMeter withoutTail = withTail;
    withTail.process(start.data(), 4800);
    withoutTail.process(start.data(), 4800);

    // The last two of ten samples are never looked at, however loud.
    tenSamples[8] = 100.0f;
    tenSamples[9] = -100.0f;
    // Ten samples make two groups of four and a remainder of two; the other meter gets just the
    // eight.
    withTail.process(tenSamples.data(), 10);
    withoutTail.process(tenSamples.data(), 8);
    EXPECT_EQ(withTail.readVU(), withoutTail.readVU());
    // Shows that the remainder is dropped and not kept for later: carried over, the values of 100
    // would shift the grouping and show up in this block.
    withTail.process(nextBlock.data(), 480);
    withoutTail.process(nextBlock.data(), 480);
    EXPECT_EQ(withTail.readVU(), withoutTail.readVU());
    EXPECT_EQ(withTail.readPeakHold(), withoutTail.readPeakHold());

    // Three samples move no integrator (only the tiny denormal guard), but a pending reading restarts
    // the maximum from 0.
    VxVUMeter shortBlock = withoutTail;
    VxVUMeter noBlock = withoutTail;
    const float loud[3] = {50.0f, -50.0f, 50.0f};
    // The readVU above left a restart pending. This block carries it out but integrates nothing,
    // so the maximum stays 0.
    shortBlock.process(loud, 3);
    EXPECT_EQ(shortBlock.readVU(), 0.0f);
    shortBlock.process(nextBlock.data(), 480);
    noBlock.process(nextBlock.data(), 480);
    EXPECT_NEAR(shortBlock.readVU(), noBlock.readVU(), 1e-6f);
}

TEST(VxVUMeterTest, PeakHoldLastsTwoSecondsOfSamplesThenFallsPerBlock)
{
    // Blocks of three never reach the integrators; with a reading between blocks each one measures 0.
    for (const int blockSize : {480, 3, 10})
    {
        SCOPED_TRACE(blockSize);
        VxVUMeter meter = vuMeterWithFreshPeak();
        // Without this reading the first silent block would keep the old maximum instead of
        // measuring its own.
        meter.readVU();
        const float held = meter.readPeakHold();
        ASSERT_GT(held, 1.0f);

        const int blocks = vuTestHoldSamples / blockSize;
        const std::vector<float> silence(static_cast<std::size_t>(blockSize), 0.0f);
        for (int i = 0; i < blocks; ++i)
        {
            meter.process(silence.data(), blockSize);
            // Has each block measured afresh. In the silence the needle falls back, so no block
            // exceeds the held value and the hold runs out undisturbed.
            meter.readVU();
        }
        ASSERT_EQ(blocks * blockSize, vuTestHoldSamples);
        EXPECT_EQ(meter.readPeakHold(), held) << "held for two seconds of processed samples";

        meter.readVU();
        // The first block beyond the 96000 held samples lowers the peak by 3%, whether it has 480
        // samples or 3.
        vuProcessSilence(meter, blockSize, 1);
        EXPECT_FLOAT_EQ(meter.readPeakHold(), held * 0.97f);
        meter.readVU();
        vuProcessSilence(meter, blockSize, 1);
        EXPECT_FLOAT_EQ(meter.readPeakHold(), held * 0.97f * 0.97f) << "one fall per block, not per second";
    }
}

TEST(VxVUMeterTest, EqualMaximumKeepsTheHoldRunningAndAGreaterOneRestartsIt)
{
    VxVUMeter meter = vuMeterWithFreshPeak();
    const float held = meter.readPeakHold();

    // Without a reading, a block too short to integrate keeps the last maximum, which equals the held value.
    const float quiet[3] = {0.0f, 0.0f, 0.0f};
    // 32000 blocks of three use up the hold exactly; the one after the loop is the first that may
    // fall.
    for (int i = 0; i < vuTestHoldSamples / 3; ++i)
        meter.process(quiet, 3);
    EXPECT_EQ(meter.readPeakHold(), held) << "reading the peak hold does not clear the maximum";
    meter.process(quiet, 3);
    EXPECT_FLOAT_EQ(meter.readPeakHold(), held * 0.97f) << "an equal maximum did not restart the hold";

    // The maximum is still the held value, and after the fall to 0.97 of it counts as greater, so
    // the peak jumps back and a new hold begins.
    meter.process(quiet, 3);
    EXPECT_EQ(meter.readPeakHold(), held) << "the unchanged maximum now lies above the fallen value";
    for (int i = 0; i < vuTestHoldSamples / 3; ++i)
        meter.process(quiet, 3);
    EXPECT_EQ(meter.readPeakHold(), held) << "and restarted a full hold";

    EXPECT_GT(meter.readVU(), 1.0f);
    meter.process(quiet, 3);
    EXPECT_EQ(meter.readVU(), 0.0f) << "a VU reading restarts the maximum at the next block";
}

TEST(VxVUMeterTest, MeterWithoutValidRateStaysAtRestAndResetClearsEverything)
{
    VuTestSine sine(1.0);
    const auto block = sine.next(4800);
    for (const double rate : {0.0, -48000.0})
    {
        SCOPED_TRACE(rate);
        VxVUMeter meter;
        meter.init(rate);
        meter.process(block.data(), 4800);
        EXPECT_LT(meter.readVU(), 1e-8f) << "the needle gains only the denormal guard";
    }

    VxVUMeter neverInitialised;
    neverInitialised.process(block.data(), 4800);
    EXPECT_LT(neverInitialised.readVU(), 1e-8f);

    VxVUMeter meter = vuMeterWithFreshPeak();
    // No init follows, yet the meter must match a freshly initialised one, so reset has to keep
    // the sample rate while it clears needle, maximum and peak.
    meter.reset();
    EXPECT_EQ(meter.readVU(), 0.0f);
    EXPECT_EQ(meter.readPeakHold(), 0.0f);
    const auto again = sine.next(48);
    VxVUMeter fresh;
    fresh.init(vuTestRate);
    meter.process(again.data(), 48);
    fresh.process(again.data(), 48);
    EXPECT_NEAR(meter.readVU(), fresh.readVU(), 1e-7f) << "the needle starts again from rest";
}
