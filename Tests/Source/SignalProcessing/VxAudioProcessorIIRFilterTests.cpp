/*
 * Checks the IIR filter processor against closed-form magnitudes and pins down its coefficients,
 * its state between blocks and the assertion messages it reports. A test builds a filter, calls
 * prepareToPlay to design the sections for a sample rate, and only then asks for magnitudes or
 * runs audio through processBlock. The expected curves are computed in double precision by a small
 * set of static formulas, independent of the processor's own coefficients. The fixture turns
 * assertions on and captures the log, so wrong arguments are checked by counting the reports they
 * leave.
 */
#include "SignalTestSupport.h"

#include "SignalProcessing/Common/VxBiquadResponse.h"
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace VX::SignalProcessing;
using namespace Quorvin::Test::Signal;
using Quorvin::Test::LogCapture;
using testing::EndsWith;
using testing::HasSubstr;
using FilterType = VxAudioProcessorIIRFilter::FilterType;

namespace
{
// Analytic magnitudes of the bilinear-transformed designs: the digital response at f equals the analog
// prototype's at the pre-warped frequency tan(pi f / fs).
struct IIRAnalyticForms
{
    // Maps 0 Hz to 0, a quarter of the sample rate to tan(pi/4) = 1, and grows without bound
    // towards half the sample rate. The formulas below therefore hold only for frequencies and
    // corners below fs / 2.
    static double warped(double frequency, double sampleRate)
    {
        return std::tan(juce::MathConstants<double>::pi * frequency / sampleRate);
    }

    // At the cutoff the ratio is 1, so the result is 1/sqrt(2), -3.01 dB, for every order. With
    // order 2 and a ratio of 2 it is 1/sqrt(1 + 16) = 0.243, about -12.3 dB.
    static double butterworthLowPass(int order, double cutoff, double frequency, double sampleRate)
    {
        const double ratio = warped(frequency, sampleRate) / warped(cutoff, sampleRate);
        return 1.0 / std::sqrt(1.0 + std::pow(ratio, 2 * order));
    }

    static double butterworthHighPass(int order, double cutoff, double frequency, double sampleRate)
    {
        // The ratio is the low pass one turned upside down, so the same expression now falls
        // towards low frequencies. At 0 Hz the ratio becomes infinite and the magnitude 0.
        const double ratio = warped(cutoff, sampleRate) / warped(frequency, sampleRate);
        return 1.0 / std::sqrt(1.0 + std::pow(ratio, 2 * order));
    }

    // Shelves with amplitude A = sqrt(gain): A (s^2 + (sqrt(A)/Q) s + A) / (A s^2 + (sqrt(A)/Q) s + 1) for the
    // low shelf, the mirror for the high shelf, with s = j tan(pi f / fs) / tan(pi f0 / fs).
    static double shelf(bool low, double gain, double q, double corner, double frequency, double sampleRate)
    {
        // The square root splits the gain evenly around the corner. For a low shelf with gain 4, a
        // is 2: at 0 Hz the quotient gives a * a = 4, at the corner (s = j) its magnitude is a =
        // 2, and far above it a / a = 1.
        const double a = std::sqrt(gain);
        const std::complex<double> s(0.0, warped(frequency, sampleRate) / warped(corner, sampleRate));
        const std::complex<double> middle = std::sqrt(a) / q * s;
        const std::complex<double> h = low ? a * (s * s + middle + a) / (a * s * s + middle + 1.0)
                                           : a * (a * s * s + middle + 1.0) / (s * s + middle + a);
        return std::abs(h);
    }

    // (1 - z^-1) / (1 - 0.9995 z^-1)
    static double dcBlocker(int stages, double frequency, double sampleRate)
    {
        const double omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        // The value is rounded to float before it is widened, so the formula works with the
        // single-precision pole and not with an exact 0.9995. It carries the sign of the feedback
        // coefficient, hence the plus signs in the denominator of the next line.
        const double pole = static_cast<double>(-0.9995f);
        // The numerator is |1 - e^(-j omega)| = 2 sin(omega / 2), which is 0 at 0 Hz. The
        // denominator is the length of 1 + pole * e^(-j omega).
        const double stage = 2.0 * std::sin(omega / 2.0) / std::sqrt(1.0 + 2.0 * pole * std::cos(omega) + pole * pole);
        return std::pow(stage, stages);
    }
};

class VxAudioProcessorIIRFilterTest : public testing::Test
{
protected:
    // Messages of the captured assertion reports that hold the text.
    int reportsContaining(const std::string& text) const
    {
        // A message counts once however often the text occurs in it. As the prefix is part of the
        // search, the text has to match from the start of the failed expression, while its end may
        // be left out.
        int count = 0;
        for (const auto& message : m_capture.messages())
            if (message.find("Expression failed     : " + text) != std::string::npos)
                ++count;
        return count;
    }

    // Declared before the capture, so the mode is already set when capturing begins and is the
    // last of the two to be destroyed. The test framework builds a new fixture for every test, so
    // counts start from an empty capture.
    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    LogCapture m_capture;
};
} // namespace

TEST_F(VxAudioProcessorIIRFilterTest, MagnitudesFollowTheAnalyticForms)
{
    // The last constructor argument of the pass filters counts second-order sections of 12 dB per
    // octave. LowPass and HighPass repeat the same section, so their analytic form is an order 2
    // curve raised to that count, whereas DCBlocker2 is one Butterworth curve of twice that order.
    // For DCBlocker the 500 Hz argument does not enter the expected curve at all. Shelf gains are
    // amplitude factors: +9 dB is 10^(9/20) = 2.818.
    struct Case
    {
        std::string name;
        // A factory and not a finished filter, because the vector copies its cases out of the
        // initializer list and a unique_ptr cannot be copied.
        std::function<std::unique_ptr<VxAudioProcessorIIRFilter>()> make;
        double sampleRate;
        std::function<double(double frequency, double sampleRate)> analytic;
        double toleranceDecibels;
    };
    using A = IIRAnalyticForms;
    // Corners far below the sample rate put the poles close to z = 1, where the single-precision coefficients
    // move the response by a few hundredths of a dB.
    const std::vector<Case> cases = {
        {"low pass 12 dB/oct at 1 kHz",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(FilterType::LowPass, 1000.0f, 1); }, 48000.0,
         [](double f, double fs) { return A::butterworthLowPass(2, 1000.0, f, fs); }, 0.01},
        {"low pass 48 dB/oct at 5 kHz",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(FilterType::LowPass, 5000.0f, 4); }, 44100.0,
         [](double f, double fs) { return std::pow(A::butterworthLowPass(2, 5000.0, f, fs), 4); }, 0.01},
        {"high pass 24 dB/oct at 80 Hz",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(FilterType::HighPass, 80.0f, 2); }, 96000.0,
         [](double f, double fs) { return std::pow(A::butterworthHighPass(2, 80.0, f, fs), 2); }, 0.1},
        {"low shelf +9 dB at 150 Hz",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(FilterType::LowShelf, 150.0f, 0.8f, 2.8183829f); },
         48000.0, [](double f, double fs) { return A::shelf(true, 2.8183829, 0.8, 150.0, f, fs); }, 0.01},
        {"high shelf -6 dB at 6 kHz",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(FilterType::HighShelf, 6000.0f, 1.2f, 0.5011872f); },
         88200.0, [](double f, double fs) { return A::shelf(false, 0.5011872, 1.2, 6000.0, f, fs); }, 0.01},
        {"default DC blocker", [] { return std::make_unique<VxAudioProcessorIIRFilter>(); }, 192000.0,
         [](double f, double fs) { return A::dcBlocker(1, f, fs); }, 0.01},
        {"DC blocker of three stages",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(FilterType::DCBlocker, 500.0f, 3); }, 44100.0,
         [](double f, double fs) { return A::dcBlocker(3, f, fs); }, 0.01},
        {"DC blocker of the effect, 24 dB/oct at 25 Hz",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(FilterType::DCBlocker2, 25.0f, 2); }, 48000.0,
         [](double f, double fs) { return A::butterworthHighPass(4, 25.0, f, fs); }, 0.1},
        {"DC blocker of the effect, 36 dB/oct at 40 Hz",
         [] { return std::make_unique<VxAudioProcessorIIRFilter>(FilterType::DCBlocker2, 40.0f, 3); }, 96000.0,
         [](double f, double fs) { return A::butterworthHighPass(6, 40.0, f, fs); }, 0.1},
    };
    // The list contains the corner of every pass and shelf case as well as points on both sides.
    // Its highest entry, 16 kHz, stays below half of the lowest sample rate used, 22.05 kHz.
    const juce::Array<double> frequencies{5.0,    20.0,   25.0,   40.0,   80.0,    150.0,
                                          1000.0, 2000.0, 5000.0, 6000.0, 10000.0, 16000.0};
    for (const auto& c : cases)
    {
        const auto filter = c.make();
        filter->prepareToPlay(c.sampleRate, 512);
        juce::Array<double> magnitudes;
        // processMagnitudes multiplies its response into the values it finds, so the array has to
        // hold ones, and as many as there are frequencies, before the call.
        magnitudes.insertMultiple(0, 1.0, frequencies.size());
        filter->processMagnitudes(c.sampleRate, frequencies, magnitudes);
        for (int i = 0; i < frequencies.size(); ++i)
        {
            const double expected = c.analytic(frequencies[i], c.sampleRate);
            // 1e-4 is -80 dB. The four-section low pass at 5 kHz, for example, is down to about
            // 7e-7 at 16 kHz and is skipped there.
            if (expected < 1e-4)
                continue; // deep in the stop band the single-precision coefficients decide
            EXPECT_NEAR(toDecibels(magnitudes[i]), toDecibels(expected), c.toleranceDecibels)
                << c.name << " at " << frequencies[i] << " Hz";
        }
    }
}

TEST_F(VxAudioProcessorIIRFilterTest, SteepLowPassIsACascadeOfIdenticalSections)
{
    // The slope in dB per octave divided by 12 gives the number of sections, here 4.
    VxAudioProcessorIIRFilter filter(FilterType::LowPass, 2000.0f, 48 / 12);
    filter.prepareToPlay(48000.0, -1);
    const auto& sections = filter.getCoefficients();
    // Fatal on a mismatch, because the checks below index the sections.
    ASSERT_EQ(sections.size(), 4u);
    for (const auto& section : sections)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(section.coefficients[i], sections[0].coefficients[i]);

    // Identical sections multiply, so the cutoff of the cascade is not its -3 dB point: four times
    // -3.0103 dB makes -12.0412 dB. The second tolerance is four times the first for the same
    // reason.
    EXPECT_NEAR(toDecibels(VxBiquadResponse(sections[0], 2000.0, 48000.0).getMagnitude()), -3.0103, 1e-3);
    EXPECT_NEAR(toDecibels(reportedMagnitude(filter, 48000.0, 2000.0)), -12.0412, 4e-3);
}

TEST_F(VxAudioProcessorIIRFilterTest, DefaultDCBlockerRemovesDCAndKeepsItsCornerInSamples)
{
    VxAudioProcessorIIRFilter filter;
    filter.prepareToPlay(48000.0, 512);

    // One second of constant input leaves the start-up transient no influence on the last sample:
    // 0.9995^48000 is about 4e-11.
    juce::AudioBuffer<float> constant(2, 48000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill(constant.getWritePointer(c), 0.5f, constant.getNumSamples());
    processInBlocks(filter, constant, 512);
    // What remains is the rounding of the single-precision recursion, below -80 dB of the input.
    EXPECT_LT(std::abs(constant.getSample(0, 47999)), 5e-5f);
    EXPECT_LT(std::abs(constant.getSample(1, 47999)), 5e-5f);
    EXPECT_NEAR(reportedMagnitude(filter, 48000.0, 1000.0), 1.0, 1e-3);

    // The corner depends on the sample rate only through the frequency scale.
    EXPECT_NEAR(toDecibels(reportedMagnitude(filter, 48000.0, 3.82)), -3.0, 0.05);
    // With a fixed pole the corner lies near fs * 0.0005 / (2 pi): 3.82 Hz at 48 kHz and twice
    // that, 7.64 Hz, at 96 kHz.
    VxAudioProcessorIIRFilter at96k;
    at96k.prepareToPlay(96000.0, 512);
    EXPECT_NEAR(toDecibels(reportedMagnitude(at96k, 96000.0, 7.64)), -3.0, 0.05);
    // Index 3 is the first feedback coefficient, which holds the pole. It has to be bit-identical,
    // since the sample rate plays no part in it.
    EXPECT_EQ(at96k.getCoefficients()[0].coefficients[3], filter.getCoefficients()[0].coefficients[3]);
}

TEST_F(VxAudioProcessorIIRFilterTest, ShelfEdgeCases)
{
    // With a gain of 1, A is 1 and the numerator equals the denominator, so the shelf must be flat
    // at any frequency.
    VxAudioProcessorIIRFilter flat(FilterType::LowShelf, 200.0f, 0.7f, 1.0f);
    flat.prepareToPlay(48000.0, -1);
    for (const double f : {10.0, 200.0, 5000.0, 20000.0})
        EXPECT_NEAR(reportedMagnitude(flat, 48000.0, f), 1.0, 1e-6) << f;

    // A corner of 1 Hz is designed as if it were 2 Hz, which shows as coefficients that are equal
    // to the last bit.
    VxAudioProcessorIIRFilter at1Hz(FilterType::LowShelf, 1.0f, 0.7f, 4.0f);
    VxAudioProcessorIIRFilter at2Hz(FilterType::LowShelf, 2.0f, 0.7f, 4.0f);
    at1Hz.prepareToPlay(48000.0, -1);
    at2Hz.prepareToPlay(48000.0, -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(at1Hz.getCoefficients()[0].coefficients[i], at2Hz.getCoefficients()[0].coefficients[i]) << i;

    // A negative or not-a-number gain factor designs with A = 0: a filter that passes nothing.
    for (const float gain : {-1.0f, std::numeric_limits<float>::quiet_NaN()})
        for (const auto type : {FilterType::LowShelf, FilterType::HighShelf})
        {
            VxAudioProcessorIIRFilter shelf(type, 500.0f, 0.7f, gain);
            shelf.prepareToPlay(48000.0, -1);
            const auto& section = shelf.getCoefficients().at(0);
            // JUCE stores the three feedforward coefficients first, then the two feedback ones.
            // With the first three at zero no input reaches the output.
            EXPECT_EQ(section.coefficients[0], 0.0f) << gain;
            EXPECT_EQ(section.coefficients[1], 0.0f) << gain;
            EXPECT_EQ(section.coefficients[2], 0.0f) << gain;
            // Checked apart from the zeros, because a NaN in the feedback path would spread to the
            // output even though the feedforward part is silent.
            EXPECT_FALSE(std::isnan(section.coefficients[3])) << gain;
            EXPECT_EQ(reportedMagnitude(shelf, 48000.0, 1000.0), 0.0) << gain;
        }
}

TEST_F(VxAudioProcessorIIRFilterTest, DCBlockerOfTheEffectIsAButterworthHighPassAndReportsEachPreparation)
{
    VxAudioProcessorIIRFilter filter(FilterType::DCBlocker2, 30.0f, 24 / 12);
    // Prepared twice on purpose: two reports from one constructed object show that the message
    // belongs to the preparation and not to the constructor.
    filter.prepareToPlay(48000.0, 512);
    filter.prepareToPlay(48000.0, 512);
    EXPECT_EQ(
        reportsContaining("!\"DCBlocker2 should not be used. Higher order filters are not suitable for DC blocking.\""),
        2);
    EXPECT_EQ(reportsContaining("coeff.size() == m_order"), 0);

    // Two sections with the fourth-order Butterworth Q values.
    const auto& sections = filter.getCoefficients();
    ASSERT_EQ(sections.size(), 2u);
    // Index 4 is the second feedback coefficient, which depends on Q, so two sections with
    // different Q values must differ in it.
    EXPECT_NE(sections[0].coefficients[4], sections[1].coefficients[4]);
    // The whole cascade is at -3.01 dB here, where two identical sections would be at -6.02 dB. An
    // octave lower the expected value is 1/sqrt(1 + 2^8) = 0.0624, or -24.1 dB.
    EXPECT_NEAR(toDecibels(reportedMagnitude(filter, 48000.0, 30.0)), -3.0103, 2e-3);
    EXPECT_NEAR(toDecibels(reportedMagnitude(filter, 48000.0, 15.0)), -24.1, 0.2);
}

TEST_F(VxAudioProcessorIIRFilterTest, PreparingAgainGivesTheSameCoefficientsAndAFreshState)
{
    VxAudioProcessorIIRFilter filter(FilterType::HighPass, 200.0f, 2);
    juce::MidiBuffer midi;
    // Captures the filter by reference, so calls in a row continue with the state left by the one
    // before unless the filter is prepared in between.
    const auto impulseResponse = [&]
    {
        juce::AudioBuffer<float> impulse(2, 64);
        impulse.clear();
        impulse.setSample(0, 0, 1.0f);
        // The opposite sign on the right channel makes its response the exact negative of the left
        // one, provided both channels go through the same arithmetic with their own state.
        impulse.setSample(1, 0, -1.0f);
        filter.processBlock(impulse, midi);
        return impulse;
    };

    filter.prepareToPlay(44100.0, 64);
    // A copy and not a reference, so the second preparation cannot overwrite the values it is
    // compared with.
    const auto coefficients = filter.getCoefficients();
    const auto first = impulseResponse();
    const auto continued = impulseResponse();
    filter.prepareToPlay(44100.0, 64);
    const auto again = impulseResponse();

    ASSERT_EQ(filter.getCoefficients().size(), coefficients.size());
    for (std::size_t s = 0; s < coefficients.size(); ++s)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(filter.getCoefficients()[s].coefficients[i], coefficients[s].coefficients[i]);
    // The first output of a fresh filter comes from the impulse alone. In the second block the
    // decaying tail of the first is added to it.
    EXPECT_NE(continued.getSample(0, 0), first.getSample(0, 0)) << "the state carries over between blocks";
    for (int n = 0; n < 64; ++n)
    {
        ASSERT_EQ(again.getSample(0, n), first.getSample(0, n)) << n;
        ASSERT_EQ(again.getSample(1, n), -first.getSample(0, n)) << n;
    }
}

TEST_F(VxAudioProcessorIIRFilterTest, WrongAndUnknownTypes)
{
    // The integer third argument selects the constructor for pass filters, the four-argument form
    // below the one for shelves. Either reports a type of the other group but still completes.
    // Reports add up over the whole test, so each count is read before the next object is built.
    VxAudioProcessorIIRFilter shelfAsPass(FilterType::LowShelf, 100.0f, 2);
    EXPECT_EQ(reportsContaining("type == FilterType::LowPass || type == FilterType::HighPass || type == "
                                "FilterType::DCBlocker || type == FilterType::DCBlocker2"),
              1);
    VxAudioProcessorIIRFilter passAsShelf(FilterType::HighPass, 100.0f, 0.7f, 2.0f);
    EXPECT_EQ(reportsContaining("type == FilterType::LowShelf || type == FilterType::HighShelf"), 1);
    passAsShelf.prepareToPlay(48000.0, -1);
    EXPECT_EQ(passAsShelf.getCoefficients().size(), 1u) << "built as asked: a high pass of one section";

    VxAudioProcessorIIRFilter unknown(static_cast<FilterType>(9), 100.0f, 1);
    // Only the preparation is wrapped, so the constructor has to accept the unknown type without
    // throwing. The report comes in addition to the exception.
    EXPECT_THROW(unknown.prepareToPlay(48000.0, -1), std::out_of_range);
    EXPECT_EQ(reportsContaining("!\"Unknown Filter Type.\""), 1);
}

TEST_F(VxAudioProcessorIIRFilterTest, MagnitudeEdgeCases)
{
    VxAudioProcessorIIRFilter unprepared(FilterType::LowPass, 1000.0f, 1);
    const juce::Array<double> one{1000.0};
    juce::Array<double> magnitudes{1.0};
    // The failed assertion is only logged and does not stop the call; the exception follows when
    // no section is there to read.
    EXPECT_THROW(unprepared.processMagnitudes(48000.0, one, magnitudes), std::out_of_range);
    EXPECT_EQ(reportsContaining("m_order > 0 && sample_rate > 0 && m_coefficients.size() > 0"), 1);

    VxAudioProcessorIIRFilter filter(FilterType::LowPass, 1000.0f, 1);
    filter.prepareToPlay(48000.0, -1);
    const juce::Array<double> none;
    juce::Array<double> noMagnitudes;
    filter.processMagnitudes(48000.0, none, noMagnitudes);
    EXPECT_TRUE(noMagnitudes.isEmpty());

    // A low pass at half the sample rate has its double pole on the unit circle there.
    VxAudioProcessorIIRFilter atNyquist(FilterType::LowPass, 24000.0f, 1);
    atNyquist.prepareToPlay(48000.0, -1);
    // The bilinear low pass also has its double zero at half the sample rate, so the response
    // there is 0 / 0 and NaN is the expected answer.
    EXPECT_TRUE(std::isnan(reportedMagnitude(atNyquist, 48000.0, 24000.0)));
}

TEST_F(VxAudioProcessorIIRFilterTest, MonoBufferFiltersItsOnlyChannel)
{
    VxAudioProcessorIIRFilter filter(FilterType::HighPass, 1000.0f, 1);
    filter.prepareToPlay(48000.0, -1);
    // One channel only, although the processor's buses are stereo: processing must go by the
    // channels of the buffer. At a tenth of the corner the expected amplitude is about 0.01.
    auto buffer = makeSine(48000.0, 100.0, 0.5, 1);
    juce::MidiBuffer midi;
    filter.processBlock(buffer, midi);
    EXPECT_NEAR(measureAmplitude(buffer, 0, 48000.0, 100.0, 0.25), reportedMagnitude(filter, 48000.0, 100.0), 1e-3);
}
