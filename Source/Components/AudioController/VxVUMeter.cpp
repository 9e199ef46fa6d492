/*
 * Turns blocks of samples into a needle position, the maximum since the last reading and a held
 * peak. init sets the coefficient that process needs; until then the needle practically stays at
 * rest. process gathers the maximum, and readVU merely marks it as read, so the next block starts
 * a new one.
 */
#include "Components/AudioController/VxVUMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace VX::Audio
{
namespace
{
constexpr float vuMeterIntegrationConstant = 11.1f;
constexpr float vuMeterGain = 2.3565f;
constexpr float vuMeterPeakFallFactor = 0.97f;
// Keeps the integrator state out of denormal numbers.
constexpr float vuMeterDenormalGuard = 1e-10f;
constexpr int vuMeterGroupSize = 4;

int vuMeterClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
} // namespace

void VxVUMeter::init(double sampleRate)
{
    m_first_stage = 0.0f;
    m_needle = 0.0f;
    m_maximum = 0.0f;
    m_reading_taken = true;
    // At 48000 Hz this gives 11.1 / 48000, about 0.00023 per sample.
    m_coefficient = sampleRate > 0.0 ? static_cast<float>(static_cast<double>(vuMeterIntegrationConstant) / sampleRate)
                                     : 0.0f;
    m_gain = vuMeterGain;
    // Counted in samples: 96000 at 48000 Hz.
    m_hold_time = vuMeterClampToInt(2 * static_cast<std::int64_t>(sampleRate));
    m_peak_hold = 0.0f;
    m_hold_counter = 0;
}

void VxVUMeter::process(const float* samples, int numSamples)
{
    float maximum = m_reading_taken ? 0.0f : m_maximum;
    m_hold_counter = vuMeterClampToInt(static_cast<std::int64_t>(m_hold_counter) - numSamples);
    m_reading_taken = false;

    const float w = m_coefficient;
    const float w4 = 4.0f * w;
    float firstStage = m_first_stage;
    float needle = m_needle;
    const int groups = numSamples / vuMeterGroupSize;
    for (int group = 0; group < groups; ++group)
    {
        // The needle moves once per group, so the feedback is constant within it. A steady level
        // settles at two thirds of its rectified mean: a full-scale sine (mean 0.637) gives 0.424,
        // which the gain scales to about 1.0.
        const float feedback = needle * 0.5f;
        const float* x = samples + group * vuMeterGroupSize;
        for (int k = 0; k < vuMeterGroupSize; ++k)
            firstStage += w * ((std::abs(x[k]) - feedback) - firstStage);
        needle += w4 * (firstStage - needle);
        maximum = std::max(needle, maximum);
    }
    needle += vuMeterDenormalGuard;
    m_first_stage = firstStage;
    m_needle = needle;
    m_maximum = maximum;

    if (maximum > m_peak_hold)
    {
        m_peak_hold = maximum;
        m_hold_counter = m_hold_time;
    }
    else if (m_hold_counter < 0)
    {
        // Applied once per block, so the speed of the fall depends on the block size; about 23
        // blocks halve the peak.
        m_peak_hold *= vuMeterPeakFallFactor;
    }
}

void VxVUMeter::reset()
{
    m_reading_taken = true;
    m_first_stage = 0.0f;
    m_needle = 0.0f;
    m_maximum = 0.0f;
    m_peak_hold = 0.0f;
}

float VxVUMeter::readVU()
{
    // The maximum itself stays, so a second reading before the next block gives the same value.
    m_reading_taken = true;
    return m_gain * m_maximum;
}

float VxVUMeter::readPeakHold() const
{
    return m_peak_hold * m_gain;
}
} // namespace VX::Audio
