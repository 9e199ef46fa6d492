/*
 * Runs audio through a cascade of second-order sections and reports the cascade's magnitude
 * response. The constructors only store parameters; prepareToPlay turns them into m_coefficients,
 * one set per stage, and copies each set into a filter for each of the two channels. processBlock
 * then runs those filters, while processMagnitudes evaluates m_coefficients and leaves the filter
 * state alone. Both rely on an earlier prepareToPlay, which has to run again when the sample rate
 * changes.
 */
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"

#include "SignalProcessing/Common/VxBiquadResponse.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace VX::SignalProcessing
{
VxAudioProcessorIIRFilter::VxAudioProcessorIIRFilter()
    : m_type(FilterType::DCBlocker), m_frequency(12.0f), m_q(1.0f), m_gain(1.0f), m_order(1)
{
}

VxAudioProcessorIIRFilter::VxAudioProcessorIIRFilter(FilterType type, float frequency, int order)
    : m_type(type), m_frequency(frequency), m_q(1.0f), m_gain(1.0f), m_order(order)
{
    VX_ASSERT(type == FilterType::LowPass || type == FilterType::HighPass || type == FilterType::DCBlocker ||
              type == FilterType::DCBlocker2);
}

VxAudioProcessorIIRFilter::VxAudioProcessorIIRFilter(FilterType type, float frequency, float q, float gain)
    : m_type(type), m_frequency(frequency), m_q(q), m_gain(gain), m_order(1)
{
    VX_ASSERT(type == FilterType::LowShelf || type == FilterType::HighShelf);
}

void VxAudioProcessorIIRFilter::prepareToPlay(double sampleRate, int)
{
    // The shelf and DCBlocker2 designs append, so without this a second call would leave the old
    // rate's sets in front, and rebuildStages would pick those.
    m_coefficients.clear();
    designStages(sampleRate);
    rebuildStages();
}

void VxAudioProcessorIIRFilter::releaseResources() {}

void VxAudioProcessorIIRFilter::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Channels past the second have no filters and stay unchanged. Before the first prepareToPlay
    // both stage lists are empty, so stageCount is 0 and the whole buffer stays as it is.
    const int channels = std::min(buffer.getNumChannels(), static_cast<int>(m_stages.size()));
    const int samples = buffer.getNumSamples();
    const std::size_t stageCount = std::min(m_stages[0].size(), m_stages[1].size());
    for (std::size_t stage = 0; stage < stageCount; ++stage)
        for (int channel = 0; channel < channels; ++channel)
            m_stages[static_cast<std::size_t>(channel)][stage].processSamples(buffer.getWritePointer(channel), samples);
}

void VxAudioProcessorIIRFilter::processMagnitudes(double sample_rate, const juce::Array<double>& frequencies,
                                                  juce::Array<double>& magnitudes)
{
    VX_PRECONDITION(m_order > 0 && sample_rate > 0 && m_coefficients.size() > 0);
    const int count = getMagnitudeCount(frequencies, magnitudes);
    for (int i = 0; i < count; ++i)
    {
        double& magnitude = magnitudes.getReference(i);
        // Stages in series multiply their responses onto the value the caller passed in, so an
        // entry has to start at 1.0 to show this filter alone. A NaN survives the multiplications
        // of later stages.
        for (int stage = 0; stage < m_order; ++stage)
        {
            const VxBiquadResponse response(m_coefficients.at(static_cast<std::size_t>(stage)), frequencies[i],
                                            sample_rate);
            if (response.hasZeroDenominator())
                magnitude = std::numeric_limits<double>::quiet_NaN();
            else
                magnitude *= response.getMagnitude();
        }
    }
}

void VxAudioProcessorIIRFilter::designStages(double sampleRate)
{
    switch (m_type)
    {
        case FilterType::LowPass: designLowPass(sampleRate); break;
        case FilterType::HighPass: designHighPass(sampleRate); break;
        case FilterType::LowShelf:
        case FilterType::HighShelf: designShelf(sampleRate); break;
        case FilterType::DCBlocker: designDCBlocker(); break;
        case FilterType::DCBlocker2: designDCBlocker2(sampleRate); break;
        default: VX_ASSERT(!"Unknown Filter Type."); break;
    }
}

// Butterworth sections (Q = 1/sqrt(2)) by the bilinear transform.
void VxAudioProcessorIIRFilter::designLowPass(double sampleRate)
{
    // The cotangent of half the cutoff's angle places the cutoff exactly at m_frequency. For 12000
    // Hz at a rate of 48000 Hz, n = 1, g = 1 / 3.414 = 0.293, a1 = 0 and a2 = 0.172; the gain at 0
    // Hz is 1.172 / 1.172 = 1.
    const double n = 1.0 / std::tan(juce::MathConstants<double>::pi * m_frequency / sampleRate);
    const double k = juce::MathConstants<double>::sqrt2 * n;
    const double g = 1.0 / (1.0 + k + n * n);
    const juce::IIRCoefficients section(g, 2.0 * g, g, 1.0, 2.0 * g * (1.0 - n * n), g * (1.0 - k + n * n));
    // The sections are identical, so their attenuation at m_frequency adds up: 3 dB for one stage,
    // 6 dB for two. The max keeps a negative order from turning into a huge unsigned count.
    m_coefficients.assign(static_cast<std::size_t>(std::max(m_order, 0)), section);
}

void VxAudioProcessorIIRFilter::designHighPass(double sampleRate)
{
    // This n is the reciprocal of the low pass's. The numerator g, -2g, g sums to 0, which blocks
    // 0 Hz, and the gain at half the sample rate is 1.
    const double n = std::tan(juce::MathConstants<double>::pi * m_frequency / sampleRate);
    const double k = n * juce::MathConstants<double>::sqrt2;
    const double g = 1.0 / (1.0 + k + n * n);
    const juce::IIRCoefficients section(g, -2.0 * g, g, 1.0, 2.0 * g * (n * n - 1.0), g * (1.0 - k + n * n));
    m_coefficients.assign(static_cast<std::size_t>(std::max(m_order, 0)), section);
}

// Shelving biquads with the amplitude A = sqrt(gain); a negative or NaN gain gives A = 0. Frequencies below
// 2 Hz are designed at 2 Hz.
void VxAudioProcessorIIRFilter::designShelf(double sampleRate)
{
    // The argument order matters: std::max returns its first argument when a comparison with NaN
    // is false. The root is taken because the shelf's plateau is A * A: gain 4 gives A = 2 and a
    // plateau of 4, about 12 dB.
    const double a = std::max(0.0f, std::sqrt(m_gain));
    const double omega = juce::MathConstants<double>::twoPi * std::max(m_frequency, 2.0f) / sampleRate;
    const double cosOmega = std::cos(omega);
    const double beta = std::sqrt(a) * std::sin(omega) / m_q;
    // The low shelf's terms; the high shelf flips the sign of every cos(omega) term and of b1 and a1.
    const double sign = m_type == FilterType::LowShelf ? 1.0 : -1.0;
    const double c = sign * cosOmega;
    const double a0 = (a + 1.0) + (a - 1.0) * c + beta;
    const double b0 = a * ((a + 1.0) - (a - 1.0) * c + beta) / a0;
    const double b1 = sign * 2.0 * a * ((a - 1.0) - (a + 1.0) * c) / a0;
    const double b2 = a * ((a + 1.0) - (a - 1.0) * c - beta) / a0;
    const double a1 = sign * -2.0 * ((a - 1.0) + (a + 1.0) * c) / a0;
    const double a2 = ((a + 1.0) + (a - 1.0) * c - beta) / a0;
    m_coefficients.emplace_back(b0, b1, b2, 1.0, a1, a2);
}

// H(z) = (1 - z^-1) / (1 - 0.9995 z^-1): independent of frequency and sample rate.
void VxAudioProcessorIIRFilter::designDCBlocker()
{
    // The zero at z = 1 removes 0 Hz, and the pole at 0.9995 cancels most of its effect elsewhere:
    // at half the sample rate the gain is 2 / 1.9995.
    const juce::IIRCoefficients section(1.0, -1.0, 0.0, 1.0, static_cast<double>(-0.9995f), 0.0);
    m_coefficients.assign(static_cast<std::size_t>(std::max(m_order, 0)), section);
}

// A Butterworth high pass of twice the order, as JUCE designs it.
void VxAudioProcessorIIRFilter::designDCBlocker2(double sampleRate)
{
    VX_ASSERT(!"DCBlocker2 should not be used. Higher order filters are not suitable for DC blocking.");
    const auto coeff = juce::dsp::FilterDesign<float>::designIIRHighpassHighOrderButterworthMethod(
        m_frequency, sampleRate, 2 * m_order);
    VX_ASSERT(coeff.size() == m_order);
    for (const auto* section : coeff)
    {
        // JUCE stores b0, b1, b2, a1, a2 with a0 already divided out, so 1.0 goes in a0's place.
        const float* c = section->coefficients.begin();
        m_coefficients.emplace_back(c[0], c[1], c[2], 1.0, c[3], c[4]);
    }
}

// Gives each channel its own copy of every stage, since a filter's history belongs to one signal.
// m_coefficients must hold at least m_order sets, otherwise at() throws.
void VxAudioProcessorIIRFilter::rebuildStages()
{
    for (auto& channelStages : m_stages)
        channelStages.clear();
    for (int i = 0; i < m_order; ++i)
    {
        juce::IIRFilter stage;
        stage.setCoefficients(m_coefficients.at(static_cast<std::size_t>(i)));
        for (auto& channelStages : m_stages)
            channelStages.push_back(stage);
    }
}
} // namespace VX::SignalProcessing
