/*
 * Compares the RIAA pre- and de-emphasis filters with the standard recording curve and with each
 * other. A helper builds and prepares a filter for a type and sample rate, and the tests then read
 * its reported magnitudes and gain or send sine signals through it in blocks. Two properties run
 * through the tests: the response is 1 at 1 kHz, and the two types are reciprocals, so one after
 * the other restores the input. The last test covers an unknown type and a sample rate of zero,
 * which show up as captured assertion messages.
 */
#include "SignalTestSupport.h"

#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <cmath>
#include <complex>

using namespace VX::SignalProcessing;
using namespace Quorvin::Test::Signal;
using Quorvin::Test::LogCapture;
using testing::HasSubstr;
using RIAAType = VxAudioProcessorRIAAFilter::FilterType;

namespace
{
// The published recording characteristic: time constants 3180 us and 75 us in the numerator, 318 us in the
// denominator, relative to 1 kHz, in dB.
double publishedRecordingCurve(double frequency)
{
    // A time constant T puts a corner at 1 / (2 pi T): 3180 us gives 50 Hz, 318 us gives 500 Hz
    // and 75 us gives 2122 Hz. The numerator terms make the curve rise above their corners, and
    // the denominator term flattens it between 500 and 2122 Hz.
    const auto curve = [](double f)
    {
        const std::complex<double> s(0.0, juce::MathConstants<double>::twoPi * f);
        return std::abs((1.0 + s * 3180e-6) * (1.0 + s * 75e-6) / (1.0 + s * 318e-6));
    };
    // Dividing by the value at 1 kHz puts 0 dB there, the same reference the filters are
    // normalised to.
    return toDecibels(curve(frequency) / curve(1000.0));
}

class VxAudioProcessorRIAAFilterTest : public testing::Test
{
protected:
    static std::unique_ptr<VxAudioProcessorRIAAFilter> prepared(RIAAType type, double sampleRate)
    {
        // The type is fixed at construction, while the coefficients and the gain depend on the
        // rate, so the filter is returned ready for use only after its preparation.
        auto filter = std::make_unique<VxAudioProcessorRIAAFilter>(type);
        filter->prepareToPlay(sampleRate, 512);
        return filter;
    }

    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    LogCapture m_capture;
};
} // namespace

TEST_F(VxAudioProcessorRIAAFilterTest, FollowsThePublishedTimeConstantsAtEveryProjectRate)
{
    // The network's components (3179.88 us, 75.9 us), its sample-rate dependent upper pole and the bilinear
    // transform's frequency warping keep the curve within 0.3 dB up to 5 kHz and 0.5 dB up to 20 kHz.
    for (const double rate : projectSampleRates)
    {
        const auto pre = prepared(RIAAType::RIAAPre, rate);
        const auto post = prepared(RIAAType::RIAAPost, rate);
        for (const double f : {20.0, 50.0, 100.0, 300.0, 500.0, 1000.0, 2122.0, 5000.0, 10000.0, 15000.0, 20000.0})
        {
            const double tolerance = f <= 5000.0 ? 0.3 : 0.5;
            const double published = publishedRecordingCurve(f);
            EXPECT_NEAR(toDecibels(reportedMagnitude(*pre, rate, f)), published, tolerance) << rate << " Hz, at " << f;
            // De-emphasis undoes the recording curve, so the same published value is expected with
            // its sign reversed.
            EXPECT_NEAR(toDecibels(reportedMagnitude(*post, rate, f)), -published, tolerance)
                << rate << " Hz, at " << f;
        }
    }
}

TEST_F(VxAudioProcessorRIAAFilterTest, CurveAt48kHzAndItsMirror)
{
    const auto pre = prepared(RIAAType::RIAAPre, 48000.0);
    const auto post = prepared(RIAAType::RIAAPost, 48000.0);
    // These points describe the curve as the processor builds it at 48 kHz, not the published one,
    // which allows a tolerance of 0.05 dB. At 10 kHz the published value is 13.7 dB, the entry
    // here 14.0 dB.
    const std::vector<std::pair<double, double>> points = {
        {20.0, -19.2}, {100.0, -13.0}, {2122.0, 2.9}, {10000.0, 14.0}, {20000.0, 19.8}};
    for (const auto& [frequency, decibels] : points)
    {
        EXPECT_NEAR(toDecibels(reportedMagnitude(*pre, 48000.0, frequency)), decibels, 0.05) << frequency;
        EXPECT_NEAR(toDecibels(reportedMagnitude(*post, 48000.0, frequency)), -decibels, 0.05) << frequency;
    }
}

TEST_F(VxAudioProcessorRIAAFilterTest, UnityAt1kHzAndPreTimesPostIsFlat)
{
    for (const double rate : projectSampleRates)
    {
        const auto pre = prepared(RIAAType::RIAAPre, rate);
        const auto post = prepared(RIAAType::RIAAPost, rate);
        // The normalisation gain is held in single precision: the product is 1 to float accuracy.
        EXPECT_NEAR(reportedMagnitude(*pre, rate, 1000.0), 1.0, 1e-7) << rate;
        EXPECT_NEAR(reportedMagnitude(*post, rate, 1000.0), 1.0, 1e-7) << rate;
        EXPECT_NEAR(pre->getGain() * post->getGain(), 1.0f, 1e-5f) << rate;
        // Each set of single-precision coefficients is rounded on its own: flat to a few thousandths of a dB.
        for (const double f : {5.0, 20.0, 300.0, 3000.0, 19000.0, rate * 0.45})
            EXPECT_NEAR(reportedMagnitude(*pre, rate, f) * reportedMagnitude(*post, rate, f), 1.0, 3e-4)
                << rate << " Hz, at " << f;
    }
}

TEST_F(VxAudioProcessorRIAAFilterTest, ProcessingKeepsTheLevelAt1kHzAndPreThenPostRestoresTheSignal)
{
    for (const double rate : projectSampleRates)
        for (const auto type : {RIAAType::RIAAPre, RIAAType::RIAAPost})
        {
            const auto filter = prepared(type, rate);
            auto sine = makeSine(rate, 1000.0, 1.5);
            processInBlocks(*filter, sine, 480);
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_NEAR(measureAmplitude(sine, channel, rate, 1000.0, 1.0), 1.0, 1e-3) << rate;
        }

    // A mixture of tones through pre- and then de-emphasis comes back as it went in.
    const double rate = 44100.0;
    const auto pre = prepared(RIAAType::RIAAPre, rate);
    const auto post = prepared(RIAAType::RIAAPost, rate);
    // One tone lies below 1 kHz and one above, so pre-emphasis cuts the first and boosts the
    // second, and a mistake at either end of the curve shows in the sum.
    auto signal = makeSine(rate, 50.0, 1.0);
    const auto treble = makeSine(rate, 9000.0, 1.0);
    for (int c = 0; c < 2; ++c)
        signal.addFrom(c, 0, treble, c, 0, signal.getNumSamples(), 0.25f);
    // Copied after mixing and before processing, because the filters work in place.
    const juce::AudioBuffer<float> original(signal);
    processInBlocks(*pre, signal, 441);
    processInBlocks(*post, signal, 441);
    // Starts at sample 0, so even the onset has to come back, without delay. A step of 97 samples
    // spreads the checks over changing phases of both tones.
    for (int n = 0; n < signal.getNumSamples(); n += 97)
        ASSERT_NEAR(signal.getSample(0, n), original.getSample(0, n), 2e-4) << n;
}

TEST_F(VxAudioProcessorRIAAFilterTest, NormalisationGains)
{
    // The pre-emphasis gain grows with the sample rate, and de-emphasis uses its reciprocal: 9.64
    // at 44.1 kHz against 1 / 9.64 = 0.104.
    const std::vector<std::pair<double, double>> gains = {{44100.0, 9.64}, {48000.0, 10.43}, {96000.0, 20.2}};
    for (const auto& [rate, gain] : gains)
    {
        EXPECT_NEAR(prepared(RIAAType::RIAAPre, rate)->getGain(), gain, 0.01) << rate;
        EXPECT_NEAR(prepared(RIAAType::RIAAPost, rate)->getGain(), 1.0 / gain, 1e-4) << rate;
    }
}

TEST_F(VxAudioProcessorRIAAFilterTest, InvalidTypeAndSampleRateAreReported)
{
    VxAudioProcessorRIAAFilter unknown(static_cast<RIAAType>(3));
    EXPECT_TRUE(
        m_capture.contains("Expression failed     : type == FilterType::RIAAPre || type == FilterType::RIAAPost"));
    // The unknown type is reported by the constructor but stays usable: it gets exactly the
    // coefficients of RIAAPost.
    unknown.prepareToPlay(48000.0, 512);
    const auto post = prepared(RIAAType::RIAAPost, 48000.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(unknown.getCoefficients().coefficients[i], post->getCoefficients().coefficients[i]) << i;

    // Drops the report of the unknown type, so what is found next stems from the magnitude call.
    m_capture.clear();
    // The filter itself was prepared at 48 kHz, so the report concerns the rate passed with the
    // magnitude request. The returned value is of no interest.
    reportedMagnitude(*post, 0.0, 1000.0);
    EXPECT_TRUE(m_capture.contains("Expression failed     : sample_rate > 0"));
}
