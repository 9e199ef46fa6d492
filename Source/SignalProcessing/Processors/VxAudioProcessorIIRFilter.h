#pragma once

#include "SignalProcessing/Common/VxAudioProcessor.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VX::SignalProcessing
{
// Low pass, high pass, shelves and DC blockers as cascaded biquad stages on the left and right channel.
class VxAudioProcessorIIRFilter : public VxAudioProcessor
{
public:
    enum class FilterType : std::int32_t
    {
        LowPass = 1,
        HighPass = 2,
        LowShelf = 3,
        HighShelf = 4,
        DCBlocker = 5,
        DCBlocker2 = 6
    };

    // A DC blocker of one stage, whatever the sample rate.
    VxAudioProcessorIIRFilter();
    // LowPass, HighPass, DCBlocker or DCBlocker2 with `order` second-order stages.
    VxAudioProcessorIIRFilter(FilterType type, float frequency, int order);
    // LowShelf or HighShelf with quality factor q and a linear gain factor; one stage.
    VxAudioProcessorIIRFilter(FilterType type, float frequency, float q, float gain);

    // Designs the stages for the sample rate and starts them from zero state; the block size is not used.
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    // Runs the stages over channels 0 and 1 in place.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using VxAudioProcessor::processBlock;
    void processMagnitudes(double sampleRate, const juce::Array<double>& frequencies,
                           juce::Array<double>& magnitudes) override;

    // One coefficient set per stage, as the last prepareToPlay designed them.
    const std::vector<juce::IIRCoefficients>& getCoefficients() const { return m_coefficients; }

private:
    void designStages(double sampleRate);
    void designLowPass(double sampleRate);
    void designHighPass(double sampleRate);
    void designShelf(double sampleRate);
    void designDCBlocker();
    void designDCBlocker2(double sampleRate);
    void rebuildStages();

    FilterType m_type;
    float m_frequency;
    float m_q;
    float m_gain;
    int m_order;
    std::vector<juce::IIRCoefficients> m_coefficients;
    std::array<std::vector<juce::IIRFilter>, 2> m_stages;
};
} // namespace VX::SignalProcessing
