/*
 * Turns the wall excursions of a side's groove into an audible preview. The process method fetches
 * the project sample rate, writes scaled sample-to-sample differences into the side's preview
 * buffer, then filters and limits that buffer in place. The sample rate is kept in a member that
 * both steps read, so they depend on process having set it. Progress is reported to the job along
 * the way, and a stop request ends the tracing loop early.
 */
#include "SignalProcessing/Preview/VxGroovePreview.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "SignalProcessing/Common/VxJobStopRequest.h"
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"
#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"
#include "SignalProcessing/Processors/VxAudioProcessorSafetyLimiter.h"

#include <cmath>

namespace VX::SignalProcessing
{
namespace
{
constexpr float PreviewLimiterThresholdDecibels = 4.0f;
} // namespace

VxGroovePreview::VxGroovePreview(Data::VxSide& side, const Data::VxProjectSettings& settings)
    : m_side(side), m_settings(settings)
{
}

void VxGroovePreview::process(ThreadPool::VxJobControlObject& control)
{
    m_sample_rate = Lifecycle::getProjectSampleRate();
    const bool hasSampleRate = m_sample_rate > 0.0;
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::LogicError>(VX_SOURCE_LOCATION(),
                                                                                      hasSampleRate);
    if (!hasSampleRate)
        return;

    traceGroove(control);
    const auto& debug = m_settings.m_debug;
    // Either debug option leaves the scaled velocity as the preview, without de-emphasis, DC
    // blocking or limiting.
    if (!debug.m_debug_bypass_pre_processing.get() && !debug.m_debug_write_concentric_groove.get())
        applyPlaybackChain(control);

    StringConcatCustom line;
    line.appendCString("Preview Processed for Side ");
    line.append(m_side.getLabel().toStdString());
    logMessage(LogLevelDebug, VxLogCategory::GrooveProcessing, line);
}

// A step times the sample rate is mm/s, the division by 10 makes it cm/s, and the result is taken
// relative to the peak velocity, which must not be 0. At 48000 Hz, 8 cm/s and 0 dB the factor is
// about 424, so a step of 0.001 mm (4.8 cm/s) becomes about 0.424.
double VxGroovePreview::getTraceFactor() const
{
    const auto& lathe = m_settings.m_layout.m_lathe;
    const double sensitivity = lathe.m_input_sensitivity.get().value();
    // A sensitivity of -100 dB or less counts as silence rather than as a tiny gain.
    const double gain = sensitivity > -100.0 ? std::pow(10.0, sensitivity * 0.05) : 0.0;
    return (m_sample_rate * 0.7071067811865476 / 10.0) * (1.0 / lathe.m_peak_velocity.get().value()) * gain;
}

void VxGroovePreview::traceGroove(ThreadPool::VxJobControlObject& control)
{
    const auto& groove = m_side.getGrooveBuffer();
    const int start = groove.getAudioStartSample();
    // A region that does not lie inside the groove (no layout) renders as an empty preview.
    const bool regionInside = start >= 0 && groove.getAudioSampleCount() >= 0
                              && groove.getAudioSampleCount() <= groove.getNumSamples() - start;
    const int count = regionInside ? groove.getAudioSampleCount() : 0;

    auto& preview = m_side.getPreviewAudio();
    // The old preview goes first, so that the side never holds two at once.
    preview.setSize(2, 0);
    // Contents of a new buffer are undefined, so it is zeroed: the loop below does not write
    // sample 0, and a stopped job leaves the tail unwritten.
    preview = juce::AudioBuffer<float>(2, count);
    preview.clear();
    preview.setNotClear();

    const double factor = getTraceFactor();
    control.setProgress(10);
    // A difference needs two samples; a shorter preview stays silent or empty.
    if (count < 2)
        return;

    // Both pointers are moved to the start of the audio region, so index 0 is its first sample and
    // the safety groove and lead-in are left out.
    const float* inLeft = groove.getReadPointer(Data::VxGrooveBuffer::LeftExcursion) + start;
    const float* inRight = groove.getReadPointer(Data::VxGrooveBuffer::RightExcursion) + start;
    float* outLeft = preview.getWritePointer(0);
    float* outRight = preview.getWritePointer(1);
    // Fewer than 70 steps (the step rounded up): with the 10 before and the 20 of the filter chain the job stays
    // within its maximum of 100.
    const int progressStep = count / 70 + (count % 70 != 0 ? 1 : 0);
    for (int index = 1; index < count; ++index)
    {
        if (isJobStopRequested(control))
            break;
        // With 1000 samples the step is 15, which gives 66 increments.
        if (progressStep > 0 && index % progressStep == 0)
            control.incrementProgress(1);
        outLeft[index] = static_cast<float>((inLeft[index] - inLeft[index - 1]) * factor);
        outRight[index] = static_cast<float>((inRight[index] - inRight[index - 1]) * factor);
    }
}

// Treats the whole preview as one block, so the freshly made filters run through it without a
// seam. Order matters: the limiter comes last so that it acts on the level the filters leave
// behind. The MIDI buffer is empty and only satisfies the processBlock signature.
void VxGroovePreview::applyPlaybackChain(ThreadPool::VxJobControlObject& control)
{
    auto& preview = m_side.getPreviewAudio();
    const int count = preview.getNumSamples();
    juce::MidiBuffer midi;

    VxAudioProcessorRIAAFilter deEmphasis(VxAudioProcessorRIAAFilter::FilterType::RIAAPost);
    deEmphasis.prepareToPlay(m_sample_rate, count);
    deEmphasis.processBlock(preview, midi);
    control.incrementProgress(10);

    VxAudioProcessorIIRFilter dcBlocker;
    dcBlocker.prepareToPlay(m_sample_rate, count);
    dcBlocker.processBlock(preview, midi);
    control.incrementProgress(5);

    VxAudioProcessorSafetyLimiter limiter(PreviewLimiterThresholdDecibels);
    limiter.processBlock(preview, midi);
    control.incrementProgress(5);
}
} // namespace VX::SignalProcessing
