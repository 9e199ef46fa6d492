#pragma once

#include "SignalProcessing/Common/VxAudioProcessor.h"

namespace VX::SignalProcessing
{
// A constant gain, given in dB and applied to every channel.
class VxAudioProcessorGain : public VxAudioProcessor
{
public:
    explicit VxAudioProcessorGain(float gainDecibels);

    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using VxAudioProcessor::processBlock;
    // Multiplies every magnitude by the gain; the sample rate is not used.
    void processMagnitudes(double sampleRate, const juce::Array<double>& frequencies,
                           juce::Array<double>& magnitudes) override;

    float getGain() const { return m_gain; }

private:
    float m_gain;
};
} // namespace VX::SignalProcessing
