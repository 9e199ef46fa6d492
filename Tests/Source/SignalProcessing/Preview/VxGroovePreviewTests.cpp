#include "Infrastructure/ErrorHandler/VxError.h"
#include "SignalProcessing/Preview/VxGroovePreview.h"
#include "Source/SignalProcessing/Common/GrooveProcessingFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

using VX::Data::VxGrooveBuffer;
using VX::SignalProcessing::VxGroovePreview;

namespace
{
class VxGroovePreviewTest : public Quorvin::Test::GrooveProcessingFixture
{
protected:
    VX::Data::VxSide& side() { return m_project.data->getSideRef(0); }

    // A groove with `lead` samples before an audio region of `count` samples whose left wall moves by `step`
    // mm per sample; the right wall stays put.
    void setGroove(int lead, int count, float step)
    {
        VxGrooveBuffer groove(lead + count + 10);
        groove.setAudioStartSample(lead);
        groove.setAudioSampleCount(count);
        for (int sample = 0; sample < groove.getNumSamples(); ++sample)
            groove.getWritePointer(VxGrooveBuffer::LeftExcursion)[sample] = static_cast<float>(sample) * step;
        side().getGrooveBuffer() = std::move(groove);
    }

    void bypassFilters(bool bypass) { settings().m_debug.m_debug_bypass_pre_processing.assign(bypass); }

    int render()
    {
        auto control = jobControl();
        VxGroovePreview(side(), settings()).process(control);
        return control.getValue();
    }

    double traceFactor()
    {
        const auto& lathe = settings().m_layout.m_lathe;
        return 48000.0 * 0.7071067811865476 / 10.0 / lathe.m_peak_velocity.get().value()
               * std::pow(10.0, lathe.m_input_sensitivity.get().value() / 20.0);
    }
};
} // namespace

TEST_F(VxGroovePreviewTest, AWallMovingEvenlyTracesAConstantVelocityOnItsOwnChannel)
{
    bypassFilters(true);
    setGroove(500, 1000, 1e-4f);
    render();

    const auto& preview = side().getPreviewAudio();
    ASSERT_EQ(preview.getNumChannels(), 2);
    ASSERT_EQ(preview.getNumSamples(), 1000);
    EXPECT_FALSE(preview.hasBeenCleared()) << "the preview reports that it holds data";
    EXPECT_EQ(preview.getSample(0, 0), 0.0f) << "the first sample has no predecessor";
    // The difference is taken in single precision, so compare with the same float steps.
    const auto* left = side().getGrooveBuffer().getReadPointer(VxGrooveBuffer::LeftExcursion);
    for (int index : {1, 2, 500, 999})
        EXPECT_FLOAT_EQ(preview.getSample(0, index),
                        static_cast<float>((left[500 + index] - left[499 + index]) * traceFactor()));
    EXPECT_NEAR(preview.getSample(0, 700), 1e-4 * traceFactor(), 1e-4 * traceFactor() * 1e-2);
    EXPECT_EQ(preview.findMinMax(1, 0, 1000), juce::Range<float>(0.0f, 0.0f));
    EXPECT_TRUE(m_log.contains("Preview Processed for Side A"));
}

TEST_F(VxGroovePreviewTest, ProgressStepsFollowTheLengthOfTheAudioAndStayWithinTheMaximum)
{
    struct Case
    {
        int samples;
        int traced;
    };
    // 10 at the start of the trace, then one step every samples / 70 rounded up; the filter chain adds 20.
    for (const auto& entry :
         {Case{1, 10}, Case{70, 79}, Case{71, 45}, Case{79, 49}, Case{140, 79}, Case{141, 56}, Case{48000, 79}})
    {
        SCOPED_TRACE(entry.samples);
        setGroove(3, entry.samples, 1e-4f);
        bypassFilters(true);
        EXPECT_EQ(render(), entry.traced);
        EXPECT_EQ(side().getPreviewAudio().getNumSamples(), entry.samples);
        EXPECT_EQ(side().getPreviewAudio().getSample(0, 0), 0.0f);
        bypassFilters(false);
        EXPECT_EQ(render(), entry.traced + 20);
    }
    EXPECT_FALSE(m_log.contains("Job reported higher value than configured max values"));
}

TEST_F(VxGroovePreviewTest, TheFilterChainDeEmphasisesBlocksDcAndLimits)
{
    // A constant wall velocity is DC: the filtered preview decays towards 0 where the raw one stays.
    setGroove(0, 48000, 1e-4f);
    bypassFilters(true);
    render();
    const float raw = side().getPreviewAudio().getSample(0, 47999);
    bypassFilters(false);
    render();
    const float filtered = side().getPreviewAudio().getSample(0, 47999);
    EXPECT_GT(raw, 0.01f);
    EXPECT_LT(std::abs(filtered), raw * 0.05f);

    // The concentric-groove debug switch also leaves the chain out.
    settings().m_debug.m_debug_write_concentric_groove.assign(true);
    render();
    EXPECT_EQ(side().getPreviewAudio().getSample(0, 47999), raw);
    settings().m_debug.m_debug_write_concentric_groove.assign(false);

    // A violent groove stays within the limiter's threshold (+4 dB).
    VxGrooveBuffer groove(4800);
    groove.setAudioSampleCount(4800);
    for (int sample = 0; sample < 4800; ++sample)
        groove.getWritePointer(VxGrooveBuffer::RightExcursion)[sample] = (sample % 2 == 0) ? 0.05f : -0.05f;
    side().getGrooveBuffer() = std::move(groove);
    render();
    const auto range = side().getPreviewAudio().findMinMax(1, 0, 4800);
    EXPECT_LE(range.getEnd(), std::pow(10.0f, 0.2f) + 1e-6f);
    EXPECT_GE(range.getStart(), -std::pow(10.0f, 0.2f) - 1e-6f);
}

TEST_F(VxGroovePreviewTest, SilentAtOrBelowMinus100DecibelsOfInputSensitivity)
{
    bypassFilters(true);
    auto& sensitivity = settings().m_layout.m_lathe.m_input_sensitivity;
    sensitivity.valueAccessor() = VX::Util::Units::decibel_t(-100.0);
    setGroove(10, 500, 1e-3f);
    render();
    EXPECT_EQ(side().getPreviewAudio().findMinMax(0, 0, 500), juce::Range<float>(0.0f, 0.0f));
}

TEST_F(VxGroovePreviewTest, ACancelStopsTheTraceAndLeavesTheRestSilent)
{
    bypassFilters(true);
    setGroove(0, 8000, 1e-4f);
    auto control = jobControl();
    // The job is asked to stop when its progress first moves within the trace.
    control.setProgressFunction([](VX::ThreadPool::VxJobControlObject& job) {
        if (job.getValue() > 10)
            job.setCancelled(true);
    });
    VxGroovePreview(side(), settings()).process(control);
    const auto& preview = side().getPreviewAudio();
    EXPECT_GT(preview.getSample(0, 114), 0.0f);
    EXPECT_EQ(preview.getSample(0, 116), 0.0f) << "stopped at the first progress step (sample 115)";
    EXPECT_TRUE(m_log.contains("Preview Processed for Side A"));
}

TEST_F(VxGroovePreviewTest, NoLayoutOrNoSampleRateRendersNothing)
{
    // Audio region fields left from a layout whose groove is gone: nothing is read outside the groove.
    VxGrooveBuffer empty(0);
    empty.setAudioStartSample(100);
    empty.setAudioSampleCount(5000);
    side().getGrooveBuffer() = std::move(empty);
    render();
    EXPECT_EQ(side().getPreviewAudio().getNumSamples(), 0);

    setGroove(0, 100, 1e-4f);
    VX::Lifecycle::clearProjectSampleRate();
    auto control = jobControl();
    EXPECT_THROW(VxGroovePreview(side(), settings()).process(control), VX::ErrorHandling::VxError);
}
