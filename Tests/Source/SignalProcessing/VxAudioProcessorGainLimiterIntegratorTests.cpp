/*
 * Checks three small processors that work on the buffer in place: a gain, a limiter that zeroes
 * samples that are too loud, and an integrator. Short hand-written sample lists are put into every
 * channel and the results compared value by value. The gain is also checked through its
 * magnitudes, and the integrator is prepared first because its gain depends on the sample rate.
 */
#include "SignalTestSupport.h"

#include "SignalProcessing/Processors/VxAudioProcessorGain.h"
#include "SignalProcessing/Processors/VxAudioProcessorIntegrator.h"
#include "SignalProcessing/Processors/VxAudioProcessorSafetyLimiter.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace VX::SignalProcessing;
using namespace Quorvin::Test::Signal;
using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::FloatEq;
using testing::IsNan;

namespace
{
class VxSmallProcessorsTest : public testing::Test
{
protected:
    // A buffer with the given samples in every one of `channels` channels.
    static juce::AudioBuffer<float> bufferOf(const std::vector<float>& samples, int channels = 2)
    {
        juce::AudioBuffer<float> buffer(channels, static_cast<int>(samples.size()));
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample(c, n, samples[static_cast<std::size_t>(n)]);
        return buffer;
    }

    // Copies the channel into a vector so that the element matchers can be applied to it.
    static std::vector<float> channel(const juce::AudioBuffer<float>& buffer, int index)
    {
        return std::vector<float>(buffer.getReadPointer(index), buffer.getReadPointer(index) + buffer.getNumSamples());
    }

    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    LogCapture m_capture;
    juce::MidiBuffer m_midi;
};
} // namespace

TEST_F(VxSmallProcessorsTest, GainScalesSamplesAndMagnitudes)
{
    // 0 dB is a factor of exactly 1, so the samples are compared without tolerance and the buffer
    // can be reused below.
    VxAudioProcessorGain unity(0.0f);
    auto buffer = bufferOf({0.25f, -1.0f, 0.7f}, 3);
    unity.processBlock(buffer, m_midi);
    EXPECT_THAT(channel(buffer, 2), ElementsAre(0.25f, -1.0f, 0.7f));

    VxAudioProcessorGain minus6(-6.0f);
    // 10^(-6 / 20) is about 0.501187.
    EXPECT_NEAR(minus6.getGain(), 0.501187f, 1e-6f);
    minus6.processBlock(buffer, m_midi);
    for (int c = 0; c < 3; ++c)
        EXPECT_THAT(channel(buffer, c), ElementsAre(FloatEq(0.25f * minus6.getGain()), FloatEq(-minus6.getGain()),
                                                    FloatEq(0.7f * minus6.getGain())));

    const juce::Array<double> frequencies{100.0, 1000.0};
    juce::Array<double> magnitudes{1.0, 2.0};
    // Magnitudes are multiplied in place, so the entry starting at 2.0 ends at twice the gain. The
    // invalid rate must not raise an assertion here.
    minus6.processMagnitudes(-1.0, frequencies, magnitudes);
    EXPECT_DOUBLE_EQ(magnitudes[0], minus6.getGain());
    EXPECT_DOUBLE_EQ(magnitudes[1], 2.0 * minus6.getGain());
    EXPECT_TRUE(m_capture.messages().empty()) << "the sample rate is not used";

    // Three magnitudes for two frequencies: the mismatch is reported, yet the third entry is still
    // scaled.
    juce::Array<double> longer{1.0, 1.0, 1.0};
    minus6.processMagnitudes(48000.0, frequencies, longer);
    EXPECT_TRUE(m_capture.contains("Expression failed     : frequencies.size() == magnitudes.size()"));
    EXPECT_DOUBLE_EQ(longer[2], minus6.getGain()) << "every magnitude is scaled";
}

TEST_F(VxSmallProcessorsTest, SafetyLimiterSilencesSamplesAboveTheThreshold)
{
    VxAudioProcessorSafetyLimiter limiter(4.0f);
    const float threshold = limiter.getThreshold();
    EXPECT_NEAR(threshold, 1.585f, 1e-3f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The limit is inclusive: the threshold itself passes with either sign, while the next float
    // above it becomes 0, as does -1.6. NaN comes through as NaN.
    auto buffer = bufferOf({1.5f, -1.6f, threshold, -threshold, std::nextafter(threshold, 2.0f), nan, 0.0f}, 3);
    limiter.processBlock(buffer, m_midi);
    for (int c = 0; c < 3; ++c)
        EXPECT_THAT(channel(buffer, c), ElementsAre(1.5f, 0.0f, threshold, -threshold, 0.0f, IsNan(), 0.0f)) << c;
}

TEST_F(VxSmallProcessorsTest, IntegratorSumsFromZeroInEveryBlock)
{
    VxAudioProcessorIntegrator integrator;
    integrator.prepareToPlay(96000.0, -1);
    const float gain = static_cast<float>(1.0 / 15.257051688269266);
    EXPECT_EQ(integrator.getGain(), gain);

    // The second pass must give the same output as the first, which shows that no sum is carried
    // from block to block.
    for (int block = 0; block < 2; ++block)
    {
        auto buffer = bufferOf({1.0f, 1.0f, 1.0f, 1.0f}, 3);
        integrator.processBlock(buffer, m_midi);
        // The first output is 0 and the first input is not added; after that each input times the
        // gain joins the sum.
        for (int c = 0; c < 3; ++c)
            EXPECT_THAT(channel(buffer, c), ElementsAre(0.0f, gain, gain + gain, gain + gain + gain))
                << "block " << block << ", channel " << c;
    }

    // With one sample there is nothing to sum, so the output is just the initial 0.
    auto single = bufferOf({0.8f});
    integrator.processBlock(single, m_midi);
    EXPECT_THAT(channel(single, 0), ElementsAre(0.0f));

    integrator.prepareToPlay(48000.0, -1);
    // Half the sample rate gives twice the gain.
    EXPECT_FLOAT_EQ(integrator.getGain(), 2.0f * gain);
    // The leading 5.0 must leave no trace: the outputs are 0, g, 0 and 0.5g.
    auto alternating = bufferOf({5.0f, 1.0f, -1.0f, 0.5f});
    integrator.processBlock(alternating, m_midi);
    const float g = integrator.getGain();
    // The sums are written in the order the samples are accumulated, because ElementsAre compares
    // these floats exactly.
    EXPECT_THAT(channel(alternating, 1), ElementsAre(0.0f, g, g * -1.0f + g, g * 0.5f + (g * -1.0f + g)));
}
