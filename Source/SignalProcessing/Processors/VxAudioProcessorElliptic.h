#pragma once

#include "SignalProcessing/Common/VxAudioProcessor.h"

namespace VX::SignalProcessing
{
// The elliptic equaliser: the difference of left and right passes a first-order high pass, so the bass
// below the corner frequency becomes mono while the stereo image above it remains.
// L' = (L + R)/2 + HP(L - R)/2, R' = (L + R)/2 - HP(L - R)/2.
class VxAudioProcessorElliptic : public VxAudioProcessor
{
public:
    explicit VxAudioProcessorElliptic(float frequency);

    // Designs the high pass (its running state continues) and, for a positive block size, sizes the work
    // buffer so that blocks of that length need no allocation.
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    // Mid/side processing of channels 0 and 1; every further channel is silenced. A buffer of one channel
    // has no difference signal and stays as it is.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using VxAudioProcessor::processBlock;
    // The response of the high pass, which is what the difference signal sees.
    void processMagnitudes(double sampleRate, const juce::Array<double>& frequencies,
                           juce::Array<double>& magnitudes) override;

    juce::IIRCoefficients getSideFilterCoefficients() const { return m_side_filter.getCoefficients(); }

private:
    void resizeWorkBuffer(int samples);

    float m_frequency;
    juce::IIRFilter m_side_filter;
    juce::AudioBuffer<float> m_work;
};
} // namespace VX::SignalProcessing
