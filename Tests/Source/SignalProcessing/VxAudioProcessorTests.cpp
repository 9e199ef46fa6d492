/*
 * Tests what the audio processors have in common: buses, supported layouts, magnitude reporting,
 * real-time behaviour and their use in a chain. A table of named factories supplies fresh
 * processors for the tests that go through many kinds. Reported magnitudes are checked against the
 * level of sines that were really processed, which ties the two paths through a processor
 * together. The chain tests cover order, preparation and the product of magnitudes, and the
 * allocation tests count heap use while blocks are processed. In each case prepareToPlay comes
 * before processing or asking for a response.
 */
#include "AllocationCounter.h"
#include "SignalTestSupport.h"

#include "SignalProcessing/Common/VxAudioProcessorChain.h"
#include "SignalProcessing/Common/VxBiquadResponse.h"
#include "SignalProcessing/Processors/VxAudioProcessorElliptic.h"
#include "SignalProcessing/Processors/VxAudioProcessorGain.h"
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"
#include "SignalProcessing/Processors/VxAudioProcessorIntegrator.h"
#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"
#include "SignalProcessing/Processors/VxAudioProcessorSafetyLimiter.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <vector>

using namespace VX::SignalProcessing;
using namespace Quorvin::Test::Signal;
using Quorvin::Test::AllocationCounter;
using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using IIRType = VxAudioProcessorIIRFilter::FilterType;
using RIAAType = VxAudioProcessorRIAAFilter::FilterType;

namespace
{
// Pairs a label for failure messages with a factory, so that every test gets its own unprepared
// processors and no state passes from one test to another.
struct NamedProcessorFactory
{
    std::string name;
    std::function<std::unique_ptr<VxAudioProcessor>()> make;
};

// One processor of every class and filter kind, as the effects, layouts and preview create them.
std::vector<NamedProcessorFactory> everyProcessorKind()
{
    return {
        {"default DC blocker", [] { return std::make_unique<VxAudioProcessorIIRFilter>(); }},
        {"low pass", [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::LowPass, 1000.0f, 2); }},
        {"high pass", [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::HighPass, 80.0f, 3); }},
        {"low shelf",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::LowShelf, 200.0f, 0.7f, 2.0f); }},
        {"high shelf",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::HighShelf, 5000.0f, 0.7f, 0.5f); }},
        {"RIAA pre", [] { return std::make_unique<VxAudioProcessorRIAAFilter>(RIAAType::RIAAPre); }},
        {"RIAA post", [] { return std::make_unique<VxAudioProcessorRIAAFilter>(RIAAType::RIAAPost); }},
        {"elliptic", [] { return std::make_unique<VxAudioProcessorElliptic>(150.0f); }},
        {"gain", [] { return std::make_unique<VxAudioProcessorGain>(-3.0f); }},
        {"safety limiter", [] { return std::make_unique<VxAudioProcessorSafetyLimiter>(4.0f); }},
        {"integrator", [] { return std::make_unique<VxAudioProcessorIntegrator>(); }},
    };
}

// Builds a layout with exactly one input and one output bus, the bus counts the processors have
// themselves.
juce::AudioProcessor::BusesLayout layoutOf(const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(input);
    layout.outputBuses.add(output);
    return layout;
}

class VxAudioProcessorTest : public testing::Test
{
protected:
    // The mode is set before the capture starts, so failed assertions of a test can be found in
    // the captured messages.
    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    LogCapture m_capture;
};
} // namespace

TEST_F(VxAudioProcessorTest, EveryProcessorHasTheSameNameAndStereoBuses)
{
    for (const auto& kind : everyProcessorKind())
    {
        const auto processor = kind.make();
        EXPECT_EQ(processor->getName(), "VxAudioProcessor") << kind.name;
        // Fatal on a mismatch, because the bus pointers are dereferenced a few lines below.
        ASSERT_EQ(processor->getBusCount(true), 1) << kind.name;
        ASSERT_EQ(processor->getBusCount(false), 1) << kind.name;
        EXPECT_EQ(processor->getBus(true, 0)->getName(), "Input") << kind.name;
        EXPECT_EQ(processor->getBus(false, 0)->getName(), "Output") << kind.name;
        EXPECT_EQ(processor->getChannelLayoutOfBus(true, 0), juce::AudioChannelSet::stereo()) << kind.name;
        EXPECT_EQ(processor->getChannelLayoutOfBus(false, 0), juce::AudioChannelSet::stereo()) << kind.name;
    }
}

TEST_F(VxAudioProcessorTest, SupportsEqualInputAndOutputLayoutsWithChannels)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input;
        Set output;
        bool supported;
    };
    // Mono and stereo pass when both sides agree, and mixed pairs fail. The disabled pair is equal
    // too but has no channels, which shows that equality alone is not enough.
    const std::vector<Case> cases = {
        {Set::mono(), Set::mono(), true},          {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},       {Set::stereo(), Set::mono(), false},
        {Set::disabled(), Set::disabled(), false},
    };
    // A single gain processor stands for the layout check, and it needs no preparation for it.
    VxAudioProcessorGain processor(0.0f);
    for (const auto& c : cases)
        EXPECT_EQ(processor.checkBusesLayoutSupported(layoutOf(c.input, c.output)), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST_F(VxAudioProcessorTest, ProcessorsWithoutAResponseReportItAndLeaveTheMagnitudes)
{
    std::vector<std::unique_ptr<VxAudioProcessor>> processors;
    processors.push_back(std::make_unique<VxAudioProcessorSafetyLimiter>(4.0f));
    processors.push_back(std::make_unique<VxAudioProcessorIntegrator>());
    for (const auto& processor : processors)
    {
        // Cleared for each processor, so that message 0 below is its own. As the preparation comes
        // after this, it must not report anything either.
        m_capture.clear();
        processor->prepareToPlay(48000.0, 512);
        const juce::Array<double> frequencies{100.0, 1000.0};
        // The two different start values tell an untouched array from one that was reset to ones.
        juce::Array<double> magnitudes{1.0, 0.5};
        processor->processMagnitudes(48000.0, frequencies, magnitudes);
        EXPECT_THAT(toVector(magnitudes), ElementsAre(1.0, 0.5));
        // Guards the index 0 used in the next two checks.
        ASSERT_FALSE(m_capture.messages().empty());
        EXPECT_THAT(m_capture.messages()[0], EndsWith("Expression failed     : !\"Not implemented yet.\""));
        // The function name in the report is that of the base class, so these two processors rely
        // on its default and do not supply a response of their own.
        EXPECT_THAT(m_capture.messages()[0], HasSubstr("VX::SignalProcessing::VxAudioProcessor::processMagnitudes"));
    }
}

TEST_F(VxAudioProcessorTest, FiltersTouchNoMagnitudeBeyondTheShorterArray)
{
    std::vector<std::unique_ptr<VxAudioProcessor>> filters;
    filters.push_back(std::make_unique<VxAudioProcessorIIRFilter>(IIRType::HighPass, 500.0f, 2));
    filters.push_back(std::make_unique<VxAudioProcessorRIAAFilter>(RIAAType::RIAAPre));
    filters.push_back(std::make_unique<VxAudioProcessorElliptic>(500.0f));
    for (const auto& filter : filters)
    {
        filter->prepareToPlay(48000.0, -1);
        // 100 Hz is well off the pass band or reference point of these three filters, so a
        // magnitude that was processed differs clearly from its start value of 1.
        const double at100Hz = reportedMagnitude(*filter, 48000.0, 100.0);

        const juce::Array<double> twoFrequencies{100.0, 100.0};
        // The 7.0 is a marker with no frequency belonging to it and must survive the call.
        juce::Array<double> threeMagnitudes{1.0, 1.0, 7.0};
        filter->processMagnitudes(48000.0, twoFrequencies, threeMagnitudes);
        EXPECT_THAT(toVector(threeMagnitudes), ElementsAre(at100Hz, at100Hz, 7.0));

        const juce::Array<double> threeFrequencies{100.0, 100.0, 100.0};
        juce::Array<double> twoMagnitudes{1.0, 1.0};
        // Reserves room for a third value without adding one, so the array still has two elements.
        // The comparison below checks its size along with its values.
        twoMagnitudes.ensureStorageAllocated(3);
        filter->processMagnitudes(48000.0, threeFrequencies, twoMagnitudes);
        EXPECT_THAT(toVector(twoMagnitudes), ElementsAre(at100Hz, at100Hz));
    }
}

TEST_F(VxAudioProcessorTest, BiquadResponseOfAKnownSection)
{
    // H(z) = (1 + z^-1) / 2 is 1 at 0 Hz, cos(pi f / fs) in between and 0 at half the sample rate.
    const juce::IIRCoefficients average(0.5, 0.5, 0.0, 1.0, 0.0, 0.0);
    // The constructor takes b0, b1, b2, a0, a1, a2, so this section averages two neighbouring
    // samples. At 8 kHz the angle is pi * 8000 / 48000 = pi / 6 and the magnitude 0.866.
    EXPECT_NEAR(VxBiquadResponse(average, 0.0, 48000.0).getMagnitude(), 1.0, 1e-15);
    EXPECT_NEAR(VxBiquadResponse(average, 8000.0, 48000.0).getMagnitude(),
                std::cos(juce::MathConstants<double>::pi / 6), 1e-15);
    EXPECT_NEAR(VxBiquadResponse(average, 24000.0, 48000.0).getMagnitude(), 0.0, 1e-15);

    // A pole pair on the unit circle at a quarter of the sample rate: 1 + z^-2 vanishes there exactly.
    const juce::IIRCoefficients resonator(1.0, 0.0, 0.0, 1.0, 0.0, 1.0);
    // A thousand hertz below the pole the denominator is still 2 cos(82.5 degrees) = 0.26, far
    // from zero.
    EXPECT_FALSE(VxBiquadResponse(resonator, 11000.0, 48000.0).hasZeroDenominator());
    const VxBiquadResponse atPole(resonator, 12000.0, 48000.0);
    // The angle pi / 2 is rounded in floating point, so the denominator is only required to be
    // close to zero.
    EXPECT_NEAR(std::abs(atPole.getDenominator()), 0.0, 1e-15);
}

TEST_F(VxAudioProcessorTest, EmptyChainLeavesTheBufferUnchanged)
{
    VxAudioProcessorChain chain;
    // A null processor is reported and then not added, which the isEmpty check further down
    // confirms.
    chain.add(nullptr);
    EXPECT_TRUE(m_capture.contains("Expression failed     : processor != nullptr"));
    chain.prepareToPlay(48000.0, 64);
    auto buffer = makeSine(48000.0, 440.0, 0.01);
    // A copy taken before processing, since the chain works in place. The comparison is exact
    // because no arithmetic may touch the samples.
    const juce::AudioBuffer<float> original(buffer);
    chain.processBlock(buffer);
    chain.releaseResources();
    EXPECT_TRUE(chain.isEmpty());
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            ASSERT_EQ(buffer.getSample(c, n), original.getSample(c, n));
}

TEST_F(VxAudioProcessorTest, ChainRunsItsProcessorsInInsertionOrder)
{
    // +6 dB then a 4 dB limiter silences a full-scale sample; the limiter first lets it through amplified.
    const auto run = [](bool gainFirst)
    {
        // A new chain for each order, as the processors are moved into it and cannot be used
        // again.
        VxAudioProcessorChain chain;
        auto gain = std::make_unique<VxAudioProcessorGain>(6.0f);
        auto limiter = std::make_unique<VxAudioProcessorSafetyLimiter>(4.0f);
        if (gainFirst)
        {
            chain.add(std::move(gain));
            chain.add(std::move(limiter));
        }
        else
        {
            chain.add(std::move(limiter));
            chain.add(std::move(gain));
        }
        juce::AudioBuffer<float> buffer(2, 1);
        // +6 dB is a factor of 1.995 and the 4 dB limit is 1.585. With the gain first, the left
        // sample reaches 1.995 and is silenced, while the right one, at 0.998, passes. With the
        // limiter first, both samples are below the limit when it sees them.
        buffer.setSample(0, 0, 1.0f);
        buffer.setSample(1, 0, 0.5f);
        chain.prepareToPlay(48000.0, 1);
        chain.processBlock(buffer);
        return std::make_pair(buffer.getSample(0, 0), buffer.getSample(1, 0));
    };
    // Computed in float so that the results can be compared exactly and not within a tolerance.
    const float sixDecibels = std::pow(10.0f, 6.0f / 20.0f);
    EXPECT_EQ(run(true), std::make_pair(0.0f, 0.5f * sixDecibels));
    EXPECT_EQ(run(false), std::make_pair(sixDecibels, 0.5f * sixDecibels));
}

TEST_F(VxAudioProcessorTest, ChainPreparesEveryProcessor)
{
    VxAudioProcessorChain chain;
    chain.add(std::make_unique<VxAudioProcessorIntegrator>());
    chain.add(std::make_unique<VxAudioProcessorRIAAFilter>(RIAAType::RIAAPre));
    chain.prepareToPlay(96000.0, -1);
    ASSERT_EQ(chain.size(), 2);
    // The cast to a reference throws if another type sits at index 0, so the position is checked
    // too. The expected gain belongs to 96 kHz and shows that the rate reached the integrator.
    EXPECT_FLOAT_EQ(dynamic_cast<VxAudioProcessorIntegrator&>(chain.getProcessor(0)).getGain(),
                    static_cast<float>(1.0 / 15.257051688269266));
    // The RIAA filter reaches unity at 1 kHz only with coefficients for the rate in question, so
    // this proves the second processor was prepared as well.
    EXPECT_NEAR(reportedMagnitude(chain.getProcessor(1), 96000.0, 1000.0), 1.0, 1e-6);
    // The index is checked against the size: with two processors, 2 is the first invalid one.
    EXPECT_THROW(chain.getProcessor(2), std::out_of_range);
}

TEST_F(VxAudioProcessorTest, ChainMagnitudesAreTheProductWhateverTheOrder)
{
    const juce::Array<double> frequencies{20.0, 100.0, 1000.0, 5000.0, 15000.0};
    const auto chainMagnitudes = [&](bool gainFirst)
    {
        VxAudioProcessorChain chain;
        auto gain = std::make_unique<VxAudioProcessorGain>(6.0f);
        auto filter = std::make_unique<VxAudioProcessorIIRFilter>(IIRType::HighShelf, 3000.0f, 0.7f, 0.25f);
        // Only the chosen branch of a conditional is evaluated, so each pointer is moved once over
        // the two lines. The explicit conversion gives both branches the common base pointer type.
        chain.add(gainFirst ? std::unique_ptr<VxAudioProcessor>(std::move(gain)) : std::move(filter));
        chain.add(gainFirst ? std::unique_ptr<VxAudioProcessor>(std::move(filter)) : std::move(gain));
        chain.prepareToPlay(48000.0, -1);
        juce::Array<double> magnitudes;
        // Every processor multiplies into the same array, so it starts with ones and holds the
        // product after the loop.
        magnitudes.insertMultiple(0, 1.0, frequencies.size());
        for (int i = 0; i < chain.size(); ++i)
            chain.getProcessor(i).processMagnitudes(48000.0, frequencies, magnitudes);
        return magnitudes;
    };

    VxAudioProcessorIIRFilter filter(IIRType::HighShelf, 3000.0f, 0.7f, 0.25f);
    filter.prepareToPlay(48000.0, -1);
    // Calculated in float and then widened, to carry the same rounding as the gain processor. A
    // double result would differ by up to some 1e-8 and miss the relative tolerance of 1e-12.
    const double gain = std::pow(10.0f, 6.0f / 20.0f);
    const auto forwards = chainMagnitudes(true);
    const auto backwards = chainMagnitudes(false);
    for (int i = 0; i < frequencies.size(); ++i)
    {
        const double expected = gain * reportedMagnitude(filter, 48000.0, frequencies[i]);
        EXPECT_NEAR(forwards[i], expected, 1e-12 * expected) << frequencies[i];
        EXPECT_NEAR(backwards[i], expected, 1e-12 * expected) << frequencies[i];
    }
    // At 15 kHz the shelf is close to its full 0.25, and 0.25 * 1.995 is about 0.5.
    EXPECT_LT(forwards[4], 0.6) << "the shelf cuts the treble by 12 dB, the gain adds 6 dB";
}

TEST_F(VxAudioProcessorTest, MagnitudesAgreeWithTheLevelOfAProcessedSine)
{
    struct Case
    {
        std::string name;
        std::function<std::unique_ptr<VxAudioProcessor>()> make;
        double sampleRate;
        std::vector<double> frequencies;
        // With -1 the sum of the two channels is zero and only their difference remains, which is
        // the part the elliptic processor's reported response describes.
        float rightSign; // -1: a pure difference signal
    };
    // The filter cases take frequencies from the cut and the passed range, mostly with the corner
    // itself, so the comparison covers small levels as well as levels near 1 and above.
    const std::vector<Case> cases = {
        {"default DC blocker",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(); },
         48000.0,
         {4.0, 20.0, 1000.0},
         1.0f},
        {"low pass 24 dB/oct",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::LowPass, 2000.0f, 2); },
         44100.0,
         {500.0, 2000.0, 4000.0},
         1.0f},
        {"high pass 36 dB/oct",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::HighPass, 100.0f, 3); },
         96000.0,
         {50.0, 100.0, 1000.0},
         1.0f},
        {"low shelf +6 dB",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::LowShelf, 300.0f, 0.7f, 2.0f); },
         48000.0,
         {50.0, 300.0, 3000.0},
         1.0f},
        {"high shelf -12 dB",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::HighShelf, 4000.0f, 1.0f, 0.25f); },
         88200.0,
         {400.0, 4000.0, 16000.0},
         1.0f},
        {"DC blocker of the effect",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(IIRType::DCBlocker2, 30.0f, 2); },
         48000.0,
         {15.0, 30.0, 200.0},
         1.0f},
        {"RIAA pre",
         [] { return std::make_unique<VxAudioProcessorRIAAFilter>(RIAAType::RIAAPre); },
         44100.0,
         {30.0, 1000.0, 12000.0},
         1.0f},
        {"RIAA post",
         [] { return std::make_unique<VxAudioProcessorRIAAFilter>(RIAAType::RIAAPost); },
         192000.0,
         {30.0, 1000.0, 12000.0},
         1.0f},
        {"elliptic, difference signal",
         [] { return std::make_unique<VxAudioProcessorElliptic>(100.0f); },
         48000.0,
         {20.0, 100.0, 5000.0},
         -1.0f},
        {"gain -6 dB", [] { return std::make_unique<VxAudioProcessorGain>(-6.0f); }, 48000.0, {1000.0}, 1.0f},
    };
    for (const auto& c : cases)
        for (const double frequency : c.frequencies)
        {
            // Built anew for every frequency, so no filter state from the previous tone can leak
            // into the measurement.
            const auto processor = c.make();
            processor->prepareToPlay(c.sampleRate, 512);
            // Two seconds of a sine with amplitude 1, so the measured level of the output is the
            // gain itself and can be compared with the reported magnitude directly.
            auto buffer = makeSine(c.sampleRate, frequency, 2.0, 2,
                                   [&](int channel) { return channel == 0 ? 1.0f : c.rightSign; });
            processInBlocks(*processor, buffer, 512);
            // The tolerance below has a fixed part for strongly attenuated tones and a part that
            // grows with the level: an expected 0.05 may be off by 0.00025, an expected 1 by
            // 0.0012.
            const double expected = reportedMagnitude(*processor, c.sampleRate, frequency);
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_NEAR(measureAmplitude(buffer, channel, c.sampleRate, frequency, 1.0), expected,
                            2e-4 + 1e-3 * expected)
                    << c.name << " at " << frequency << " Hz, channel " << channel;
        }
}

TEST_F(VxAudioProcessorTest, ProcessingAllocatesNothing)
{
    // Without a working counter the count would say nothing, so the test is skipped, which also
    // leaves the function here.
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer provides the allocation functions";

    VxAudioProcessorChain chain;
    for (const auto& kind : everyProcessorKind())
        chain.add(kind.make());
    // Allocations are allowed here, and the block size passed matches the 256 samples of the
    // buffer that follows.
    chain.prepareToPlay(48000.0, 256);
    auto buffer = makeSine(48000.0, 440.0, 256.0 / 48000.0);

    // Counting starts here, after the chain and the buffer exist. The first block would reveal
    // memory that is only set up on first use, the second anything allocated per block.
    AllocationCounter counter;
    chain.processBlock(buffer);
    chain.processBlock(buffer);
    EXPECT_EQ(counter.count(), 0u);
}

TEST_F(VxAudioProcessorTest, EllipticReallocatesOnlyForALongerBlock)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer provides the allocation functions";

    VxAudioProcessorElliptic prepared(100.0f);
    prepared.prepareToPlay(48000.0, 256);
    VxAudioProcessorElliptic unsized(100.0f);
    // A block size of -1 gives the processor nothing to size its working memory by, so that has to
    // happen in the first block.
    unsized.prepareToPlay(48000.0, -1);
    auto block256 = makeSine(48000.0, 440.0, 256.0 / 48000.0);
    auto block512 = makeSine(48000.0, 440.0, 512.0 / 48000.0);
    auto block100 = makeSine(48000.0, 440.0, 100.0 / 48000.0);
    juce::MidiBuffer midi;

    const auto allocationsOf = [&](VxAudioProcessorElliptic& processor, juce::AudioBuffer<float>& block)
    {
        // The counter lives for a single call, so each result covers one processBlock and nothing
        // that was done before.
        AllocationCounter counter;
        processor.processBlock(block, midi);
        return counter.count();
    };
    // The order of these calls matters, as each one leaves its memory behind for the next: 256
    // samples fit, 512 make it grow once, and after that 512 and 100 both fit.
    EXPECT_EQ(allocationsOf(prepared, block256), 0u) << "sized by prepareToPlay";
    EXPECT_EQ(allocationsOf(prepared, block256), 0u);
    EXPECT_GT(allocationsOf(prepared, block512), 0u) << "a longer block";
    EXPECT_EQ(allocationsOf(prepared, block512), 0u);
    EXPECT_EQ(allocationsOf(prepared, block100), 0u) << "a shorter block keeps the allocation";
    EXPECT_GT(allocationsOf(unsized, block100), 0u) << "no block size was known";
    EXPECT_EQ(allocationsOf(unsized, block100), 0u);
}

TEST_F(VxAudioProcessorTest, AllocationCounterSeesHeapAllocations)
{
    if (!AllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer provides the allocation functions";
    // A control for the tests that expect zero: a counter that saw nothing would let them pass
    // without proving anything.
    AllocationCounter counter;
    std::vector<float> vector(100, 1.0f);
    // Takes its memory from the C allocation functions and not from operator new as the vector
    // does, so both routes have to be counted. The second argument asks for zeroed memory.
    juce::HeapBlock<float> heap(100, true);
    EXPECT_EQ(counter.count(), 2u);
    // Reads both blocks, 1 from the vector plus 0 from the zeroed heap block, so that neither
    // allocation is without a use.
    EXPECT_EQ(vector[5] + heap[3], 1.0f);
}
