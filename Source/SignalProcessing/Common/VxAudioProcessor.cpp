/*
 * Supplies the fixed answers a juce::AudioProcessor needs when it has no MIDI, editor, programs or
 * state, so that a subclass is left with its preparation, release and block processing. Reporting
 * a magnitude response is optional and asserts unless overridden.
 */
#include "SignalProcessing/Common/VxAudioProcessor.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::SignalProcessing
{
VxAudioProcessor::VxAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo())
                               .withOutput("Output", juce::AudioChannelSet::stereo()))
{
}

const juce::String VxAudioProcessor::getName() const
{
    return "VxAudioProcessor";
}

double VxAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool VxAudioProcessor::acceptsMidi() const
{
    return false;
}

bool VxAudioProcessor::producesMidi() const
{
    return false;
}

bool VxAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* VxAudioProcessor::createEditor()
{
    return nullptr;
}

bool VxAudioProcessor::hasEditor() const
{
    return false;
}

int VxAudioProcessor::getNumPrograms()
{
    return 0;
}

int VxAudioProcessor::getCurrentProgram()
{
    return 0;
}

void VxAudioProcessor::setCurrentProgram(int) {}

const juce::String VxAudioProcessor::getProgramName(int)
{
    return {};
}

void VxAudioProcessor::changeProgramName(int, const juce::String&) {}

void VxAudioProcessor::getStateInformation(juce::MemoryBlock&) {}

void VxAudioProcessor::setStateInformation(const void*, int) {}

void VxAudioProcessor::processMagnitudes(double, const juce::Array<double>&, juce::Array<double>&)
{
    VX_ASSERT(!"Not implemented yet.");
}

bool VxAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // A mono pair passes as well as the stereo default; mono in with stereo out is refused, and so
    // is a disabled bus, whose channel set has size 0.
    const auto input = layouts.getMainInputChannelSet();
    return input == layouts.getMainOutputChannelSet() && input.size() >= 1;
}

int VxAudioProcessor::getMagnitudeCount(const juce::Array<double>& frequencies, const juce::Array<double>& magnitudes)
{
    // With 5 frequencies and 3 magnitudes the result is 3, so a loop up to it stays inside both
    // arrays.
    return std::min(frequencies.size(), magnitudes.size());
}
} // namespace VX::SignalProcessing
