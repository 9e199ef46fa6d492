#pragma once

#include "SignalProcessing/Common/VxAudioProcessor.h"

namespace VX::SignalProcessing
{
// A running sum per channel with a gain that depends on the sample rate. Every block starts from zero: its
// first sample becomes 0 and nothing carries over to the next block.
class VxAudioProcessorIntegrator : public VxAudioProcessor
{
public:
    VxAudioProcessorIntegrator() = default;

    // gain = 96000 / (sample rate * 15.257051688269266)
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using VxAudioProcessor::processBlock;

    float getGain() const { return m_gain; }

private:
    float m_gain = 0.0f;
};
} // namespace VX::SignalProcessing
