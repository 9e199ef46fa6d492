#pragma once

#include "SignalProcessing/Common/VxAudioProcessor.h"

#include <memory>
#include <vector>

namespace VX::SignalProcessing
{
// An ordered list of processors that the chain owns; order of insertion is order of processing.
class VxAudioProcessorChain
{
public:
    VxAudioProcessorChain() = default;
    VxAudioProcessorChain(VxAudioProcessorChain&&) noexcept = default;
    VxAudioProcessorChain& operator=(VxAudioProcessorChain&&) noexcept = default;
    VxAudioProcessorChain(const VxAudioProcessorChain&) = delete;
    VxAudioProcessorChain& operator=(const VxAudioProcessorChain&) = delete;
    ~VxAudioProcessorChain() = default;

    void add(std::unique_ptr<VxAudioProcessor> processor);

    void prepareToPlay(double sampleRate, int blockSize);
    // Runs every processor over the buffer in place, each with its own empty MIDI buffer.
    void processBlock(juce::AudioBuffer<float>& buffer);
    void releaseResources();

    int size() const;
    bool isEmpty() const;
    VxAudioProcessor& getProcessor(int index) const;

private:
    std::vector<std::unique_ptr<VxAudioProcessor>> m_processors;
};
} // namespace VX::SignalProcessing
