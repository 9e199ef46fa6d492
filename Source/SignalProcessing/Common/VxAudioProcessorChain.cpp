/*
 * Passes preparation, audio and release on to a list of owned processors in insertion order, each
 * one working on the buffer the previous one left.
 */
#include "SignalProcessing/Common/VxAudioProcessorChain.h"

#include "Utilities/VxAssertUtils.h"

namespace VX::SignalProcessing
{
void VxAudioProcessorChain::add(std::unique_ptr<VxAudioProcessor> processor)
{
    VX_PRECONDITION(processor != nullptr);
    // A null is dropped here because the loops below dereference the entries untested.
    if (processor != nullptr)
        m_processors.push_back(std::move(processor));
}

void VxAudioProcessorChain::prepareToPlay(double sampleRate, int blockSize)
{
    for (const auto& processor : m_processors)
        processor->prepareToPlay(sampleRate, blockSize);
}

void VxAudioProcessorChain::processBlock(juce::AudioBuffer<float>& buffer)
{
    for (const auto& processor : m_processors)
    {
        // Made anew per processor, so MIDI events that one of them writes cannot reach the next.
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
    }
}

void VxAudioProcessorChain::releaseResources()
{
    for (const auto& processor : m_processors)
        processor->releaseResources();
}

int VxAudioProcessorChain::size() const
{
    return static_cast<int>(m_processors.size());
}

bool VxAudioProcessorChain::isEmpty() const
{
    return m_processors.empty();
}

VxAudioProcessor& VxAudioProcessorChain::getProcessor(int index) const
{
    // at() throws std::out_of_range; a negative index becomes a huge unsigned one and throws too.
    return *m_processors.at(static_cast<std::size_t>(index));
}
} // namespace VX::SignalProcessing
