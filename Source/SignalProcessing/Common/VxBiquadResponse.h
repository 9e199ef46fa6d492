#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>

namespace VX::SignalProcessing
{
// The frequency response of one normalised biquad H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
// at one frequency, from its single-precision coefficients widened to double.
class VxBiquadResponse
{
public:
    VxBiquadResponse(const juce::IIRCoefficients& coefficients, double frequency, double sampleRate);

    const std::complex<double>& getNumerator() const { return m_numerator; }
    const std::complex<double>& getDenominator() const { return m_denominator; }
    bool hasZeroDenominator() const;
    // |numerator / denominator|
    double getMagnitude() const;

private:
    std::complex<double> m_numerator;
    std::complex<double> m_denominator;
};
} // namespace VX::SignalProcessing
