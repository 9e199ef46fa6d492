#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace VX::SignalProcessing
{
// Base of every signal processor: one stereo input bus "Input", one stereo output bus "Output", no MIDI, no
// editor, no programs, no state. Processors work in place on a float buffer (channel 0 left, channel 1
// right) and report their linear magnitude response for drawing filter curves.
class VxAudioProcessor : public juce::AudioProcessor
{
public:
    VxAudioProcessor();
    ~VxAudioProcessor() override = default;

    // Every processor answers "VxAudioProcessor".
    const juce::String getName() const final;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override = 0;
    void releaseResources() override = 0;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override = 0;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Multiplies magnitudes[i] by the linear response at frequencies[i] (Hz), so that handing the same arrays
    // to every processor of a chain gives the chain's response. Call prepareToPlay first: the response comes
    // from the coefficients it computes. Processors without a response of their own report an assertion and
    // leave the magnitudes unchanged.
    virtual void processMagnitudes(double sampleRate, const juce::Array<double>& frequencies,
                                   juce::Array<double>& magnitudes);

protected:
    // Input and output alike, with at least one channel.
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // The number of samples that processMagnitudes may visit: both arrays should have the same size, and
    // nothing beyond the shorter one is touched.
    static int getMagnitudeCount(const juce::Array<double>& frequencies, const juce::Array<double>& magnitudes);
};
} // namespace VX::SignalProcessing
