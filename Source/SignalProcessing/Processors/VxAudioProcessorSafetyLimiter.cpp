/*
 * Zeroes individual samples above a fixed level instead of scaling them down, so the samples
 * around them keep their values.
 */
#include "SignalProcessing/Processors/VxAudioProcessorSafetyLimiter.h"

#include <cmath>

namespace VX::SignalProcessing
{
// Converts dB to a linear amplitude: 0 dB gives 1.0, -20 dB gives 0.1. A sample exactly at the
// threshold passes.
VxAudioProcessorSafetyLimiter::VxAudioProcessorSafetyLimiter(float thresholdDecibels)
    : m_threshold(std::pow(10.0f, thresholdDecibels / 20.0f))
{
}

void VxAudioProcessorSafetyLimiter::prepareToPlay(double, int) {}

void VxAudioProcessorSafetyLimiter::releaseResources() {}

void VxAudioProcessorSafetyLimiter::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        float* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (std::abs(samples[i]) > m_threshold)
                samples[i] = 0.0f;
    }
}
} // namespace VX::SignalProcessing
