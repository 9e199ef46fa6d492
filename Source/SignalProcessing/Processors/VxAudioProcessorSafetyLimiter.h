#pragma once

#include "SignalProcessing/Common/VxAudioProcessor.h"

namespace VX::SignalProcessing
{
// Silences every sample whose magnitude exceeds a threshold given in dB; keeps no state.
class VxAudioProcessorSafetyLimiter : public VxAudioProcessor
{
public:
    explicit VxAudioProcessorSafetyLimiter(float thresholdDecibels);

    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using VxAudioProcessor::processBlock;

    float getThreshold() const { return m_threshold; }

private:
    float m_threshold;
};
} // namespace VX::SignalProcessing
