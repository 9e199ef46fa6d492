/*
 * Replaces each channel, in place, with a scaled running sum of its samples.
 */
#include "SignalProcessing/Processors/VxAudioProcessorIntegrator.h"

namespace VX::SignalProcessing
{
void VxAudioProcessorIntegrator::prepareToPlay(double sampleRate, int)
{
    // Doubling the rate halves the gain, so a sum over the same time span keeps its size: about
    // 0.131 at 48000 Hz, 0.0655 at 96000 Hz.
    m_gain = static_cast<float>(1.0 / (sampleRate * 15.257051688269266 / 96000.0));
}

void VxAudioProcessorIntegrator::releaseResources() {}

void VxAudioProcessorIntegrator::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int count = buffer.getNumSamples();
    if (count < 1)
        return;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        float* samples = buffer.getWritePointer(channel);
        samples[0] = 0.0f;
        // samples[n - 1] already holds output: inputs x0, x1, x2 become 0, g*x1, g*x1 + g*x2.
        for (int n = 1; n < count; ++n)
            samples[n] = m_gain * samples[n] + samples[n - 1];
    }
}
} // namespace VX::SignalProcessing
