/*
 * Evaluates a biquad at one frequency by putting a point of the unit circle into both polynomials,
 * which the constructor does once for all later queries.
 */
#include "SignalProcessing/Common/VxBiquadResponse.h"

namespace VX::SignalProcessing
{
VxBiquadResponse::VxBiquadResponse(const juce::IIRCoefficients& coefficients, double frequency, double sampleRate)
{
    const double omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    // At half the sample rate omega is pi, so z1 is about -1 and z2 about 1.
    const std::complex<double> z1 = std::exp(std::complex<double>(0.0, -omega));
    const std::complex<double> z2 = z1 * z1;
    const float* c = coefficients.coefficients;
    m_numerator = static_cast<double>(c[0]) + static_cast<double>(c[1]) * z1 + static_cast<double>(c[2]) * z2;
    // JUCE stores the coefficients already divided by a0, hence the constant term 1.
    m_denominator = 1.0 + static_cast<double>(c[3]) * z1 + static_cast<double>(c[4]) * z2;
}

bool VxBiquadResponse::hasZeroDenominator() const
{
    return m_denominator.real() == 0.0 && m_denominator.imag() == 0.0;
}

double VxBiquadResponse::getMagnitude() const
{
    return std::abs(m_numerator / m_denominator);
}
} // namespace VX::SignalProcessing
