#pragma once

#include "SignalProcessing/Common/VxAudioProcessor.h"

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace Quorvin::Test::Signal
{
// The five project sample rates.
inline const std::initializer_list<double> projectSampleRates = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};

inline double toDecibels(double magnitude)
{
    return 20.0 * std::log10(magnitude);
}

inline std::vector<double> toVector(const juce::Array<double>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

// The processor's reported magnitude at one frequency.
inline double reportedMagnitude(VX::SignalProcessing::VxAudioProcessor& processor, double sampleRate, double frequency)
{
    const juce::Array<double> frequencies{frequency};
    juce::Array<double> magnitudes{1.0};
    processor.processMagnitudes(sampleRate, frequencies, magnitudes);
    return magnitudes[0];
}

// A buffer of `channels` channels holding `seconds` of a sine of amplitude 1; channel c is scaled by
// channelSigns(c) (for example -1 to build a pure difference signal).
inline juce::AudioBuffer<float> makeSine(
    double sampleRate, double frequency, double seconds, int channels = 2,
    const std::function<float(int)>& channelSigns = [](int) { return 1.0f; })
{
    const int length = static_cast<int>(sampleRate * seconds);
    juce::AudioBuffer<float> buffer(channels, length);
    for (int n = 0; n < length; ++n)
    {
        const auto value =
            static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * frequency * n / sampleRate));
        for (int c = 0; c < channels; ++c)
            buffer.setSample(c, n, value * channelSigns(c));
    }
    return buffer;
}

// Runs the buffer through the processor in blocks of `blockSize`.
inline void processInBlocks(VX::SignalProcessing::VxAudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                            int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processor.processBlock(block, midi);
    }
}

// The amplitude of the frequency's component in the last `seconds` of one channel (a single DFT bin; exact
// for a whole number of periods in the window).
inline double measureAmplitude(const juce::AudioBuffer<float>& buffer, int channel, double sampleRate, double frequency,
                               double seconds)
{
    const int length = static_cast<int>(sampleRate * seconds);
    const int start = buffer.getNumSamples() - length;
    std::complex<double> sum;
    for (int n = start; n < buffer.getNumSamples(); ++n)
        sum += static_cast<double>(buffer.getSample(channel, n)) *
               std::exp(std::complex<double>(0.0, -juce::MathConstants<double>::twoPi * frequency * n / sampleRate));
    return 2.0 * std::abs(sum) / length;
}
} // namespace Quorvin::Test::Signal
