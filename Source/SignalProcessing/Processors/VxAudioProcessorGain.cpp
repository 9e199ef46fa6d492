/*
 * Applies one fixed gain, converted from decibels at construction, to both the audio and the
 * reported frequency response.
 */
#include "SignalProcessing/Processors/VxAudioProcessorGain.h"

#include "Utilities/VxAssertUtils.h"

#include <cmath>

namespace VX::SignalProcessing
{
// An amplitude ratio: -6 dB becomes about 0.501 and 0 dB exactly 1.
VxAudioProcessorGain::VxAudioProcessorGain(float gainDecibels) : m_gain(std::pow(10.0f, gainDecibels / 20.0f)) {}

void VxAudioProcessorGain::prepareToPlay(double, int) {}

void VxAudioProcessorGain::releaseResources() {}

void VxAudioProcessorGain::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.applyGain(m_gain);
}

void VxAudioProcessorGain::processMagnitudes(double, const juce::Array<double>& frequencies,
                                             juce::Array<double>& magnitudes)
{
    // The gain is the same at each frequency, so the frequencies serve only for this length check.
    VX_PRECONDITION(frequencies.size() == magnitudes.size());
    for (double& magnitude : magnitudes)
        magnitude *= m_gain;
}
} // namespace VX::SignalProcessing
