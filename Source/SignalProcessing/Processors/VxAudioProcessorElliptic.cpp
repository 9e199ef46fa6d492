/*
 * Narrows the stereo image at low frequencies by splitting a block into sum and difference,
 * high-passing the difference and mixing both back. Preparation designs the filter, which must
 * happen before blocks are processed or magnitudes asked for. The work buffer holds the split
 * signals, so the input can be overwritten safely during the mix.
 */
#include "SignalProcessing/Processors/VxAudioProcessorElliptic.h"

#include "SignalProcessing/Common/VxBiquadResponse.h"
#include "Utilities/VxAssertUtils.h"

#include <cmath>

namespace VX::SignalProcessing
{
VxAudioProcessorElliptic::VxAudioProcessorElliptic(float frequency) : m_frequency(frequency), m_work(2, 0) {}

void VxAudioProcessorElliptic::prepareToPlay(double sampleRate, int blockSize)
{
    // First-order Butterworth high pass by the bilinear transform with pre-warping, in single precision.
    const float k = std::tan(juce::MathConstants<float>::pi * m_frequency / static_cast<float>(sampleRate));
    const float g = 1.0f / (k + 1.0f);
    // With g = 1/(k + 1) the gain is 0 at DC, where g and -g cancel, and 1 at half the sample
    // rate. For k = 0.02, g is about 0.980 and the feedback coefficient about -0.961.
    m_side_filter.setCoefficients(juce::IIRCoefficients(g, -g, 0.0, 1.0, (k - 1.0f) * g, 0.0));
    if (blockSize > 0)
        resizeWorkBuffer(blockSize);
}

void VxAudioProcessorElliptic::releaseResources() {}

void VxAudioProcessorElliptic::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumChannels() < 2)
        return;

    const int samples = buffer.getNumSamples();
    // A block length other than the prepared one is still handled, but a longer one allocates
    // during processing.
    if (m_work.getNumSamples() != samples)
        resizeWorkBuffer(samples);

    m_work.clear();
    m_work.copyFrom(0, 0, buffer, 0, 0, samples);
    m_work.addFrom(0, 0, buffer, 1, 0, samples);
    m_work.copyFrom(1, 0, buffer, 0, 0, samples);
    m_work.addFrom(1, 0, buffer, 1, 0, samples, -1.0f);
    m_side_filter.processSamples(m_work.getWritePointer(1), samples);

    // The mix below only adds, so the old samples must go first; they already live on in the work
    // buffer.
    buffer.clear();
    if (samples < 1)
        return;
    // The halves undo the doubling of sum and difference. For L = 1 and R = 0, a fully passed
    // difference restores 1 and 0, while a fully blocked one gives 0.5 on both sides.
    buffer.addFrom(0, 0, m_work, 0, 0, samples, 0.5f);
    buffer.addFrom(0, 0, m_work, 1, 0, samples, 0.5f);
    buffer.addFrom(1, 0, m_work, 0, 0, samples, 0.5f);
    buffer.addFrom(1, 0, m_work, 1, 0, samples, -0.5f);
}

void VxAudioProcessorElliptic::processMagnitudes(double sample_rate, const juce::Array<double>& frequencies,
                                                 juce::Array<double>& magnitudes)
{
    VX_PRECONDITION(sample_rate > 0);
    const juce::IIRCoefficients coefficients = m_side_filter.getCoefficients();
    const int count = getMagnitudeCount(frequencies, magnitudes);
    for (int i = 0; i < count; ++i)
        magnitudes.getReference(i) *= VxBiquadResponse(coefficients, frequencies[i], sample_rate).getMagnitude();
}

// A shorter block keeps the allocation; a longer one than the current length allocates.
void VxAudioProcessorElliptic::resizeWorkBuffer(int samples)
{
    m_work.setSize(2, samples, true, true, true);
}
} // namespace VX::SignalProcessing
