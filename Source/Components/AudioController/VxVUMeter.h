#pragma once

namespace VX::Audio
{
// The level meter of one playback channel: the needle of a VU meter modelled by two cascaded
// single-precision integrators over the rectified signal (the second one running on groups of four
// samples and feeding half its state back into the first), with a peak hold of two seconds that then
// falls by a fixed factor per processed block. Not thread-safe by itself.
class VxVUMeter
{
public:
    void init(double sampleRate);
    // Advances the needle over the whole groups of four samples of the block; the rest is not looked at.
    void process(const float* samples, int numSamples);
    // The needle back to rest; maximum and peak hold cleared.
    void reset();
    // The largest needle position since the previous reading, scaled; the next block starts afresh.
    float readVU();
    // What readVU would answer, without taking a reading.
    float peekVU() const { return m_gain * m_maximum; }
    float readPeakHold() const;

private:
    float m_first_stage = 0.0f;
    float m_needle = 0.0f;
    float m_maximum = 0.0f;
    bool m_reading_taken = true;
    float m_coefficient = 0.0f;
    float m_gain = 2.3565f;
    int m_hold_time = 0;
    float m_peak_hold = 0.0f;
    // Samples left of the current hold; below 0 once it has expired. Never runs past the int range.
    int m_hold_counter = 0;
};
} // namespace VX::Audio
