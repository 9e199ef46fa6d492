/*
 * Checks a filter that high-passes the difference between left and right and leaves their common
 * part alone. Sines go through it in blocks and are measured, its reported magnitude is compared
 * with a formula, and unusual channel counts are tried. Each test prepares the processor before
 * using it.
 */
#include "SignalTestSupport.h"

#include "SignalProcessing/Processors/VxAudioProcessorElliptic.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace VX::SignalProcessing;
using namespace Quorvin::Test::Signal;
using Quorvin::Test::LogCapture;

namespace
{
class VxAudioProcessorEllipticTest : public testing::Test
{
protected:
    // The response test needs assertions enabled, because it looks for a failed expression in the
    // captured log.
    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    LogCapture m_capture;
};
} // namespace

TEST_F(VxAudioProcessorEllipticTest, DifferenceBelowTheCornerIsRemovedAndMonoPasses)
{
    struct Case
    {
        double frequency;
        // Factor for the right channel: -1 leaves nothing in common between the channels, 1 leaves
        // no difference.
        float rightSign;
        double minimum;
        double maximum;
    };
    // A first-order high-pass at 100 Hz passes 20 / sqrt(20² + 100²), about 0.196, at 20 Hz, hence
    // the limit of 0.25.
    const std::vector<Case> cases = {
        {20.0, -1.0f, 0.0, 0.25},    // pure difference, well below 100 Hz
        {5000.0, -1.0f, 0.999, 1.0}, // pure difference, far above
        {20.0, 1.0f, 1.0, 1.0},      // mono: unchanged at any frequency
        {5000.0, 1.0f, 1.0, 1.0},
    };
    for (const auto& c : cases)
    {
        // A new processor for each case keeps filter state from leaking into the next one.
        VxAudioProcessorElliptic elliptic(100.0f);
        elliptic.prepareToPlay(48000.0, 512);
        auto buffer =
            makeSine(48000.0, c.frequency, 1.5, 2, [&](int channel) { return channel == 0 ? 1.0f : c.rightSign; });
        // Processing overwrites the buffer, so the input is copied first.
        const juce::AudioBuffer<float> original(buffer);
        processInBlocks(elliptic, buffer, 512);
        for (int channel = 0; channel < 2; ++channel)
        {
            // Measures the last 1.0 of 1.5 seconds, which skips the filter's settling and holds
            // whole periods of both frequencies.
            const double level = measureAmplitude(buffer, channel, 48000.0, c.frequency, 1.0);
            EXPECT_GE(level, c.minimum - 1e-6) << c.frequency << " Hz, sign " << c.rightSign;
            EXPECT_LE(level, c.maximum + 1e-6) << c.frequency << " Hz, sign " << c.rightSign;
        }
        if (c.rightSign > 0)
        {
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                ASSERT_EQ(buffer.getSample(0, n), original.getSample(0, n)) << "mono passes exactly, sample " << n;
        }
    }
}

TEST_F(VxAudioProcessorEllipticTest, ResponseIsThePreWarpedFirstOrderHighPass)
{
    VxAudioProcessorElliptic elliptic(120.0f);
    elliptic.prepareToPlay(44100.0, -1);
    // At f = 120 `warped` equals `corner`, so the expected value is 1 / sqrt(2), about -3 dB.
    const double corner = std::tan(juce::MathConstants<double>::pi * 120.0 / 44100.0);
    for (const double f : {10.0, 60.0, 120.0, 240.0, 1000.0, 15000.0})
    {
        const double warped = std::tan(juce::MathConstants<double>::pi * f / 44100.0);
        EXPECT_NEAR(toDecibels(reportedMagnitude(elliptic, 44100.0, f)),
                    toDecibels(warped / std::sqrt(warped * warped + corner * corner)), 0.01)
            << f;
    }
    // Cleared so that the message found below can only come from the call with the negative rate.
    m_capture.clear();
    reportedMagnitude(elliptic, -1.0, 100.0);
    EXPECT_TRUE(m_capture.contains("Expression failed     : sample_rate > 0"));
}

TEST_F(VxAudioProcessorEllipticTest, FurtherChannelsAreSilencedAndAMonoBufferStays)
{
    VxAudioProcessorElliptic elliptic(100.0f);
    elliptic.prepareToPlay(48000.0, 256);
    juce::MidiBuffer midi;

    // Four identical channels have no left-right difference, so the first two keep their level.
    auto wide = makeSine(48000.0, 1000.0, 256.0 / 48000.0, 4);
    elliptic.processBlock(wide, midi);
    EXPECT_GT(wide.getMagnitude(0, 0, 256), 0.9f);
    EXPECT_GT(wide.getMagnitude(1, 0, 256), 0.9f);
    EXPECT_EQ(wide.getMagnitude(2, 0, 256), 0.0f);
    EXPECT_EQ(wide.getMagnitude(3, 0, 256), 0.0f);

    // 30 Hz lies below the corner, so any filtering of the single channel would alter the samples.
    auto mono = makeSine(48000.0, 30.0, 256.0 / 48000.0, 1);
    const juce::AudioBuffer<float> original(mono);
    elliptic.processBlock(mono, midi);
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ(mono.getSample(0, n), original.getSample(0, n)) << n;

    juce::AudioBuffer<float> empty(2, 0);
    elliptic.processBlock(empty, midi);
    EXPECT_EQ(empty.getNumSamples(), 0);
}
