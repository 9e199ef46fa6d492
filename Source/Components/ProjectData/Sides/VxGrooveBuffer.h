#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace VX::Data
{
// The simulated groove of a side: four float channels per sample. The groove layout fills it; its geometry
// (radius, pitch, timeline fields and getters) is built out by the groove processing.
class VxGrooveBuffer
{
public:
    explicit VxGrooveBuffer(int numSamples = 0)
        : m_sample_buffer(4, numSamples)
    {
        m_sample_buffer.clear();
    }

    int getNumSamples() const { return m_sample_buffer.getNumSamples(); }

    juce::AudioBuffer<float>& getSampleBuffer() { return m_sample_buffer; }
    const juce::AudioBuffer<float>& getSampleBuffer() const { return m_sample_buffer; }

private:
    juce::AudioBuffer<float> m_sample_buffer;
};
} // namespace VX::Data
