/*
 * Applies the RIAA recording curve or its inverse with one biquad per channel and a scalar gain.
 * prepareToPlay computes the coefficients, hands them to the filters and then measures its own
 * response at 1000 Hz through processMagnitudes to derive m_gain. processBlock and
 * processMagnitudes share these coefficients and this gain, so the reported curve describes the
 * audio of the first two channels at the prepared rate.
 */
#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"

#include "SignalProcessing/Common/VxBiquadResponse.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::SignalProcessing
{
namespace
{
// The network: R1 C1 sets the 3180 us corner, R2 C2 the 75 us corner, and the source resistance Rs,
// scaled with the sample rate, places the upper pole.
struct RiaaNetworkConstants
{
    static constexpr double R1 = 883300.0;
    static constexpr double C1 = 3.6e-9;
    static constexpr double R2 = 69000.0;
    static constexpr double C2 = 1.1e-9;
    // The sum and the products are written out, so a change to a part value above has to be
    // carried into them: 883300 * 69000 = 6.09477e10, and times C1 + C2 = 4.7e-9 that gives
    // 286.45419.
    static constexpr double R1PlusR2 = 952300.0;
    static constexpr double R1TimesR2 = 6.09477e10;
    static constexpr double R1R2TimesC1PlusC2 = 286.45419;
    static constexpr double SourceResistanceTimesRate = 4.512e8;
};
} // namespace

VxAudioProcessorRIAAFilter::VxAudioProcessorRIAAFilter(FilterType type) : m_type(type)
{
    VX_ASSERT(type == FilterType::RIAAPre || type == FilterType::RIAAPost);
}

void VxAudioProcessorRIAAFilter::prepareToPlay(double sampleRate, int)
{
    m_coefficients = computeCoefficients(sampleRate);
    for (auto& filter : m_filters)
        filter.setCoefficients(m_coefficients);

    // processMagnitudes multiplies by m_gain and by the array's starting value, so both must be 1
    // for the measurement; a gain left from an earlier call would distort the new one. A measured
    // 0.1 gives a gain of 10.
    m_gain = 1.0f;
    const juce::Array<double> frequencies{1000.0};
    juce::Array<double> magnitudes{1.0};
    processMagnitudes(sampleRate, frequencies, magnitudes);
    m_gain = static_cast<float>(1.0 / magnitudes[0]);
}

void VxAudioProcessorRIAAFilter::releaseResources() {}

void VxAudioProcessorRIAAFilter::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.applyGain(m_gain);
    const int channels = std::min(buffer.getNumChannels(), static_cast<int>(m_filters.size()));
    for (int channel = 0; channel < channels; ++channel)
        m_filters[static_cast<std::size_t>(channel)].processSamples(buffer.getWritePointer(channel),
                                                                    buffer.getNumSamples());
}

void VxAudioProcessorRIAAFilter::processMagnitudes(double sample_rate, const juce::Array<double>& frequencies,
                                                   juce::Array<double>& magnitudes)
{
    VX_PRECONDITION(sample_rate > 0);
    const int count = getMagnitudeCount(frequencies, magnitudes);
    for (int i = 0; i < count; ++i)
        magnitudes.getReference(i) *=
            VxBiquadResponse(m_coefficients, frequencies[i], sample_rate).getMagnitude() * m_gain;
}

juce::IIRCoefficients VxAudioProcessorRIAAFilter::computeCoefficients(double sampleRate) const
{
    using N = RiaaNetworkConstants;
    const double rs = N::SourceResistanceTimesRate / sampleRate;
    const double k = 2.0 * sampleRate;
    const double kk = k * k;

    // p and q are numerator and denominator, in powers of s, of the divider Rs / (Rs + Z), where Z
    // is R1 parallel to C1 in series with R2 parallel to C2. At 48000 Hz Rs is 9400, so the ratio
    // at 0 Hz is 9400 / 961700, about 0.0098.
    const double p2 = rs * N::R1 * N::R2 * N::C1 * N::C2;
    const double p1 = rs * N::R1 * N::C1 + rs * N::R2 * N::C2;
    const double p0 = rs;
    const double q2 = rs * N::R1TimesR2 * N::C1 * N::C2;
    const double q1 = rs * N::R2 * N::C2 + N::R1R2TimesC1PlusC2 + rs * N::R1 * N::C1;
    const double q0 = rs + N::R1PlusR2;

    // Substitutes s = k (1 - z^-1) / (1 + z^-1) and clears the fractions with (1 + z^-1)^2; the
    // frequencies are not prewarped.
    const double n0 = p2 * kk + p1 * k + p0;
    const double n1 = 2.0 * p0 - 2.0 * p2 * kk;
    const double n2 = p2 * kk - p1 * k + p0;
    const double d0 = q2 * kk + q1 * k + q0;
    const double d1 = 2.0 * q0 - 2.0 * q2 * kk;
    const double d2 = q2 * kk - q1 * k + q0;

    if (m_type == FilterType::RIAAPre)
        return juce::IIRCoefficients(n0 / d0, n1 / d0, n2 / d0, 1.0, d1 / d0, d2 / d0);
    // The inverse curve swaps the two polynomials, so n0 becomes the divisor that brings a0 to 1.
    return juce::IIRCoefficients(d0 / n0, d1 / n0, d2 / n0, 1.0, n1 / n0, n2 / n0);
}
} // namespace VX::SignalProcessing
