#pragma once

#include "SignalProcessing/Common/VxAudioProcessor.h"

#include <array>
#include <cstdint>

namespace VX::SignalProcessing
{
// The RIAA recording pre-emphasis or its inverse, the playback de-emphasis: one biquad per channel from the
// bilinear transform of a passive RC network, normalised to a gain of 1 at 1000 Hz.
class VxAudioProcessorRIAAFilter : public VxAudioProcessor
{
public:
    enum class FilterType : std::int32_t
    {
        RIAAPre = 1,
        RIAAPost = 2
    };

    explicit VxAudioProcessorRIAAFilter(FilterType type);

    // Designs the biquad for the sample rate (the filters keep their running state) and normalises the
    // response at 1000 Hz; the block size is not used.
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    // Applies the normalisation gain to every channel, then filters channels 0 and 1 in place.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using VxAudioProcessor::processBlock;
    // The biquad's response times the normalisation gain.
    void processMagnitudes(double sampleRate, const juce::Array<double>& frequencies,
                           juce::Array<double>& magnitudes) override;

    juce::IIRCoefficients computeCoefficients(double sampleRate) const;

    float getGain() const { return m_gain; }
    const juce::IIRCoefficients& getCoefficients() const { return m_coefficients; }

private:
    FilterType m_type;
    float m_gain = 1.0f;
    juce::IIRCoefficients m_coefficients;
    std::array<juce::IIRFilter, 2> m_filters;
};
} // namespace VX::SignalProcessing
