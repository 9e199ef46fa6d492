#include "SignalProcessing/Layout/VxGrooveLayout.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "SignalProcessing/Common/VxJobStopRequest.h"
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"
#include "SignalProcessing/Processors/VxAudioProcessorIntegrator.h"
#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxRounding.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Utilities/VxStopwatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace VX::SignalProcessing
{
namespace
{
using Data::VxGrooveBuffer;

// Linear fades of a range: element i of the first rampLength rises as i / rampLength, the last rampLength
// fall the same way towards the end.
void fadeLayoutRange(float* values, int count, int rampLength, bool fadeIn, bool fadeOut)
{
    if (fadeIn)
        for (int i = 0; i < rampLength; ++i)
            values[i] = static_cast<float>(static_cast<double>(i) / rampLength * values[i]);
    if (fadeOut)
        for (int i = 0; i < rampLength; ++i)
        {
            auto& value = values[count - 1 - i];
            value = static_cast<float>(static_cast<double>(i) / rampLength * value);
        }
}

double layoutGainOf(double decibels)
{
    return decibels <= -100.0 ? 0.0 : std::pow(10.0, decibels * 0.05);
}

// No lead-in or lead-out that the settings' ranges allow comes near this (about 105 and 40 revolutions): a longer
// spiral comes only from values no lathe takes, and its groove would need gigabytes.
constexpr double kMaxSpiralRevolutions = 250.0;
// Half again the longest revolution of a project sample rate (192 kHz at 33 rpm).
constexpr double kMaxSamplesPerRevolution = 524288.0;
// Beyond this an excess tells the user nothing more; a layout that cannot be built at all reports it too.
constexpr double kMaxExcessPercentage = 1000000.0;

std::string layoutExcessPercentage(double usage)
{
    const double excess = (usage - 1.0) * 100;
    if (!(excess < kMaxExcessPercentage))
        return std::to_string(static_cast<std::int64_t>(kMaxExcessPercentage));
    return std::to_string(std::max(1, Util::roundHalfToEvenToInt(excess)));
}

// Raises the logic error when the error handler runs; answers the condition for the caller otherwise.
bool verifyLayoutInput(const VxSourceLocationInfo& location, bool condition)
{
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::LogicError>(location, condition);
    return condition;
}
} // namespace

VxGrooveLayout::VxGrooveLayout(VxGrooveLayoutModel model, const VxGrooveLayoutSettings& settings,
                               const VxGrooveLayoutSide& side, VxGrooveBuffer& buffer)
    : m_model(model), m_settings(settings), m_side(side), m_buffer(buffer)
{
}

void VxGrooveLayout::createLayout(ThreadPool::VxJobControlObject& control)
{
    // Reported only when the layout is complete: a cancelled or refused one leaves no timing.
    Util::VxStopwatch stopwatch("Create Layout");
    m_used_capacity = 0.0;
    if (!verifyInputs())
        return clearLayout();
    if (!isBuildable())
    {
        clearLayout();
        return raiseLayoutOverrun(std::numeric_limits<double>::infinity());
    }

    const int safety = getSafetySamples();
    const int leadIn = getLeadInSamples();
    const int marker = getMarkerSamples();
    const int audio = static_cast<int>(getAudioSamples());
    stopwatch.addPoint("Parameters Initialized.");

    // The old groove goes first, so that a side never holds two grooves at once.
    clearLayout();
    VxGrooveBuffer groove(0);
    // Room for the lead-out from the start, so that appending it neither copies the groove nor holds it twice.
    groove.reserve(audio + safety + leadIn + getLeadOutReserve());
    groove.setSize(audio + safety + leadIn, true);
    groove.setStartRadius(getStartRadius());
    groove.setSampleRate(m_settings.sampleRate);
    groove.setSamplesPerRevolution(static_cast<std::int32_t>(m_settings.sampleRate * getSecondsPerRevolution()));
    groove.setAudioStartSample(safety + leadIn);
    groove.setAudioSampleCount(audio);
    m_buffer = std::move(groove);
    stopwatch.addPoint("Groove Buffer Created.");
    control.setProgress(10);

    processAudioGroove(safety + leadIn);
    stopwatch.addPoint("Audio Groove Processing Finished.");
    control.setProgress(40);
    if (isJobStopRequested(control))
        return clearLayout();

    processGrooveDepth(safety, leadIn, audio, marker);
    stopwatch.addPoint("Groove Depth Processing Finished.");
    control.setProgress(60);
    if (isJobStopRequested(control))
        return clearLayout();

    processGrooveLayout(safety, leadIn, audio, marker);
    stopwatch.addPoint("Groove Layout Finished.");
    control.setProgress(80);
    if (isJobStopRequested(control))
        return clearLayout();

    processLeadOut();
    stopwatch.addPoint("Lead Out Layout Finished.");
    control.setProgress(100);
    stopwatch.report();
}

// What no file can give: track audio shorter than its count would be read past its end.
bool VxGrooveLayout::verifyInputs() const
{
    for (const auto& track : m_side.tracks)
        if (!verifyLayoutInput(VX_SOURCE_LOCATION(), track.audio != nullptr && track.sampleCount >= 0
                                                    && track.audio->getNumChannels() >= 2
                                                    && track.audio->getNumSamples() >= track.sampleCount))
            return false;
    return true;
}

// Whether the settings describe a groove this layout can hold: every value finite, the rate, velocity and pitches
// that divide or scale positive, a program area between lead-in end and audio end, and every part of the timeline
// within its bound, counted in double before any count becomes an int or sizes memory.
bool VxGrooveLayout::isBuildable() const
{
    const auto& v = m_settings;
    const double values[] = {v.sampleRate, v.inputSensitivity, v.peakVelocity, v.minLand, v.minDepthReduction,
                             v.verticalOffset, v.lateralOffset, v.leadInStartDiameter, v.leadInEndDiameter,
                             v.audioEndDiameter, v.lockOutDiameter, v.basicWidth, v.secondWidth, v.leadInPitch,
                             v.markerPitch, v.leadOutPitch, v.leadInRevolutions, v.markerTime,
                             v.debugGrooveStartDiameter, v.debugGroovePitch};
    if (!std::all_of(std::begin(values), std::end(values), [](double value) { return std::isfinite(value); }))
        return false;
    if (!(v.sampleRate > 0.0 && v.sampleRate * getSecondsPerRevolution() <= kMaxSamplesPerRevolution
          && getSamplesPerRevolution() > 1 && v.peakVelocity > 0.0 && std::isfinite(getExcursionScale())))
        return false;
    if (isFragmentMode() ? !(v.debugGrooveCount <= kMaxSpiralRevolutions)
                         : !(v.leadInEndDiameter > v.audioEndDiameter && v.leadInPitch > 0.0 && v.leadOutPitch > 0.0
                             && getLeadInRevolutions() <= kMaxSpiralRevolutions
                             && getLeadOutReserveRevolutions() <= kMaxSpiralRevolutions))
        return false;
    const double samples = static_cast<double>(getAudioSamples()) + getSafetySamples() + getLeadInSamples()
                           + getLeadOutReserve() + getFragmentSamples();
    return samples <= std::numeric_limits<int>::max();
}

void VxGrooveLayout::raiseLayoutOverrun(double usage) const
{
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Processing::LayoutOverrun>(
        VxSourceLocationInfo(__FILE__, __LINE__, getLeadOutFunctionName()), false, layoutExcessPercentage(usage),
        m_side.label);
}

// The audio the tracks hold, which is what the side's sample count records in every project Quorvin writes.
std::int64_t VxGrooveLayout::getAudioSamples() const
{
    std::int64_t samples = 0;
    for (const auto& track : m_side.tracks)
        samples += track.sampleCount;
    return samples;
}

double VxGrooveLayout::getExcursionScale() const
{
    const double gain = -m_settings.inputSensitivity <= -100.0 ? 0.0 : std::pow(10.0, -m_settings.inputSensitivity * 0.05);
    return m_settings.peakVelocity * 10.0 * 1.4142135623730951 / 6283.185307179586 * gain;
}

// The lead-in spiral from its start to its end diameter; none when the end lies outside the start.
double VxGrooveLayout::getLeadInRevolutions() const
{
    if (isFragmentMode())
        return 0.0;
    if (m_model == VxGrooveLayoutModel::Pitch18)
        return std::max(0.0, m_settings.leadInRevolutions);
    return std::max(0.0, (m_settings.leadInStartDiameter * 0.5 - m_settings.leadInEndDiameter * 0.5) / m_settings.leadInPitch);
}

// The longest lead-out spiral the groove can need: from the start radius to the lock-out radius (the radius only
// falls).
double VxGrooveLayout::getLeadOutReserveRevolutions() const
{
    if (isFragmentMode())
        return 0.0;
    return std::max(0.0, (static_cast<double>(getStartRadius()) - m_settings.lockOutDiameter / 2) / m_settings.leadOutPitch);
}

// Room for the lead-out spiral and the lock-out revolution. A longer one still works, through a reallocation.
int VxGrooveLayout::getLeadOutReserve() const
{
    if (isFragmentMode())
        return 0;
    return static_cast<int>(getLeadOutReserveRevolutions() * getSamplesPerRevolution()) + 2 * getSamplesPerRevolution();
}

double VxGrooveLayout::getSecondsPerRevolution() const
{
    return m_settings.thirtyThreeRpm ? 1.8 : 1.3333333333333333;
}

std::int32_t VxGrooveLayout::getSamplesPerRevolution() const
{
    return Util::roundHalfToEvenToInt(m_settings.sampleRate * getSecondsPerRevolution());
}

bool VxGrooveLayout::isFragmentMode() const
{
    return m_model == VxGrooveLayoutModel::Kestrane && m_settings.debugWriteGrooveFragment;
}

int VxGrooveLayout::getLeadInSamples() const
{
    return Util::roundHalfToEvenToInt(getLeadInRevolutions() * getSamplesPerRevolution());
}

int VxGrooveLayout::getSafetySamples() const
{
    if (isFragmentMode() || !m_settings.safetyGroove)
        return 0;
    return static_cast<int>(getSamplesPerRevolution() * 1.4);
}

float VxGrooveLayout::getStartRadius() const
{
    if (isFragmentMode())
        return static_cast<float>(m_settings.debugGrooveStartDiameter / 2);
    return static_cast<float>(m_settings.leadInStartDiameter / 2 + (m_settings.secondWidth + 0.01) * 1.4);
}

int VxGrooveLayout::getFragmentSamples() const
{
    return isFragmentMode() ? std::max(0, m_settings.debugGrooveCount) * getSamplesPerRevolution() : 0;
}

int VxGrooveLayout::getMarkerSamples() const
{
    return std::max(
        0, Util::roundHalfToEvenToInt(getSamplesPerRevolution() * (m_settings.markerTime / getSecondsPerRevolution())));
}

VxAudioProcessorChain VxGrooveLayout::makeGrooveChain(double sampleRate)
{
    VxAudioProcessorChain chain;
    chain.add(std::make_unique<VxAudioProcessorRIAAFilter>(VxAudioProcessorRIAAFilter::FilterType::RIAAPre));
    chain.add(std::make_unique<VxAudioProcessorIIRFilter>());
    chain.add(std::make_unique<VxAudioProcessorIntegrator>());
    chain.add(std::make_unique<VxAudioProcessorIIRFilter>());
    chain.prepareToPlay(sampleRate, -1);
    return chain;
}

void VxGrooveLayout::processGrooveChannels(std::array<VxAudioProcessorChain, 2>& chains, float* const* channels,
                                           int numSamples)
{
    const auto processChannel = [&chains, channels, numSamples](std::size_t channel) {
        juce::AudioBuffer<float> samples(&channels[channel], 1, numSamples);
        chains[channel].processBlock(samples);
    };
    auto right = std::async(std::launch::async, [&processChannel] {
        ErrorHandling::registerThreadExceptionHandler("Groove layout right channel");
        processChannel(1);
    });
    processChannel(0);
    right.get();
}

void VxGrooveLayout::processAudioGroove(int firstSample)
{
    int trackSamples = 0;
    for (const auto& track : m_side.tracks)
        trackSamples += track.sampleCount;
    if (!isRangeValid(firstSample, trackSamples))
        return;
    const double fs = m_settings.sampleRate;
    const auto k = static_cast<float>(getExcursionScale());

    // The groove filters keep one state per channel: each channel runs through a chain of its own, the right one
    // on a thread of its own, with the result of one chain over both channels.
    std::array<VxAudioProcessorChain, 2> grooveChains{makeGrooveChain(fs), makeGrooveChain(fs)};

    VxAudioProcessorChain sideChain = m_side.createProcessors ? m_side.createProcessors() : VxAudioProcessorChain();
    sideChain.prepareToPlay(fs, -1);

    const bool bypass = m_model == VxGrooveLayoutModel::Kestrane && m_settings.debugBypassPreProcessing;
    int w = firstSample;
    for (const auto& track : m_side.tracks)
    {
        const int n = track.sampleCount;
        // Filtered where the excursions go, so that no copy of the whole track is made.
        float* excursions[2] = {m_buffer.getWritePointer(VxGrooveBuffer::LeftExcursion) + w,
                                m_buffer.getWritePointer(VxGrooveBuffer::RightExcursion) + w};
        juce::AudioBuffer<float> audio(excursions, 2, n);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::copy(excursions[channel], track.audio->getReadPointer(channel), n);
        if (!bypass)
        {
            VxAudioProcessorChain trackChain = track.createProcessors ? track.createProcessors() : VxAudioProcessorChain();
            trackChain.prepareToPlay(fs, n);
            sideChain.processBlock(audio);
            trackChain.processBlock(audio);
            processGrooveChannels(grooveChains, excursions, n);
            trackChain.releaseResources();
        }
        for (float* channel : excursions)
            juce::FloatVectorOperations::multiply(channel, k, n);
        w += n;
    }
    sideChain.releaseResources();
}

void VxGrooveLayout::processGrooveDepth(int safety, int leadIn, int audio, int marker)
{
    const double halfBasic = m_settings.basicWidth * 0.5;
    const double secondDelta = m_settings.secondWidth * 0.5 - halfBasic;
    const int total = safety + leadIn + audio;

    setDepth(0, total, halfBasic);
    if (m_settings.automationEnabled)
        applyDepthControl(total, halfBasic - m_settings.minDepthReduction * 0.5);
    if (m_settings.safetyGroove)
        addDepth(0, safety, secondDelta, false, false);
    if (m_settings.leadInSecondWidth && leadIn > 0)
        addDepth(safety, leadIn, secondDelta, false, true);
    if (m_settings.markerSecondWidth)
        for (const int end : getMarkerBandEnds(safety + leadIn))
        {
            // A band longer than the groove before its boundary starts with the groove.
            const int first = std::max(0, end - marker);
            addDepth(first, end - first, secondDelta, true, true);
        }
}

void VxGrooveLayout::processGrooveLayout(int safety, int leadIn, int audio, int marker)
{
    if (m_settings.safetyGroove)
        setPitch(0, safety, m_settings.secondWidth + 0.01, false, false);
    setPitch(safety, leadIn, m_settings.leadInPitch, true, false);

    const int a = safety + leadIn;
    if (isFragmentMode())
    {
        // The buffer takes the length of the test spiral first, so that the pitch is never written past it.
        const int n = getFragmentSamples();
        m_buffer.setSize(n, true);
        float* pitch = m_buffer.getWritePointer(VxGrooveBuffer::Pitch);
        std::fill(pitch, pitch + n, static_cast<float>(m_settings.debugGroovePitch));
    }
    else if (m_settings.automationEnabled)
        applyPitchControl(a, audio, m_settings.minLand);
    else
        setPitch(a, audio, m_settings.minLand + m_settings.basicWidth, true, false);

    for (const int end : getMarkerBandEnds(a))
    {
        const int first = std::max(0, end - marker);
        if (first >= m_buffer.getNumSamples())
            continue;
        addMarkerPitch(first, std::min(end - first, m_buffer.getNumSamples() - first), m_settings.markerPitch);
    }
}

// A band ends where a track with samples follows another: a track of no samples (older projects hold them)
// is no boundary, neither between two tracks nor after the last.
std::vector<int> VxGrooveLayout::getMarkerBandEnds(int firstAudioSample) const
{
    std::vector<int> ends;
    int position = firstAudioSample;
    for (const auto& track : m_side.tracks)
    {
        if (track.sampleCount == 0)
            continue;
        if (position != firstAudioSample)
            ends.push_back(position);
        position += track.sampleCount;
    }
    return ends;
}

void VxGrooveLayout::processLeadOut()
{
    if (isFragmentMode())
        return processFragmentLeadOut();

    const int n = m_buffer.getNumSamples();
    m_buffer.processRadius(0, n);
    const double lastRadius =
        n > 0 ? m_buffer.getUncheckedReader().radiusAt(n - 1) : static_cast<double>(m_buffer.getStartRadius());
    const double leadInEndRadius = m_settings.leadInEndDiameter / 2;
    const double audioEndRadius = m_settings.audioEndDiameter / 2;
    const double usage = (leadInEndRadius - lastRadius) / (leadInEndRadius - audioEndRadius);
    // A groove whose radius left the numbers (NaN) fits nowhere either.
    if (!(usage <= 1.0))
        return raiseLayoutOverrun(usage);

    const double halfBasic = m_settings.basicWidth * 0.5;
    const double secondDelta = m_settings.secondWidth * 0.5 - halfBasic;
    const double lockOutRadius = m_settings.lockOutDiameter / 2;
    const std::int32_t revolution = m_buffer.getSamplesPerRevolution();
    // Audio ending inside the lock-out radius gets no spiral, only the lock-out revolution.
    const double spiralRevolutions = std::max(0.0, (lastRadius - lockOutRadius) / m_settings.leadOutPitch);
    if (!(spiralRevolutions <= kMaxSpiralRevolutions))
        return raiseLayoutOverrun(std::numeric_limits<double>::infinity());
    const int spiral = Util::roundHalfToEvenToInt(spiralRevolutions * revolution);
    const int leadOut = revolution + spiral;

    m_buffer.setSize(n + leadOut, true);
    m_buffer.setLeadOutSampleCount(leadOut);
    setDepth(n, leadOut, halfBasic);
    if (m_settings.leadOutSecondWidth)
        addDepth(n, leadOut, secondDelta, true, false);
    else
        addDepth(n + spiral, revolution, secondDelta, true, false);
    setPitch(n, spiral, m_settings.leadOutPitch, true, true);
    m_buffer.processRadius(n, leadOut);
    // A groove that ends before the program area begins (a short side, or a lead-in that stops short of its end
    // diameter) uses none of it.
    m_used_capacity = std::max(0.0, usage);
}

void VxGrooveLayout::processFragmentLeadOut()
{
    const int n = getFragmentSamples();
    m_buffer.setSize(n, true);
    m_buffer.setAudioStartSample(0);
    m_buffer.setAudioSampleCount(n);
    m_buffer.setLeadOutSampleCount(0);
    m_buffer.processRadius(0, n);
}

std::string VxGrooveLayout::getLeadOutFunctionName() const
{
    switch (m_model)
    {
        case VxGrooveLayoutModel::VMS80: return "VX::SignalProcessing::VxGrooveLayoutVMS80::processLeadOut";
        case VxGrooveLayoutModel::Pitch18: return "VX::SignalProcessing::VxGrooveLayoutPitch18::processLeadOut";
        case VxGrooveLayoutModel::Kestrane: return "VX::SignalProcessing::VxGrooveLayoutKestrane::processLeadOut";
        default: VX_ASSERT(!"Unknown VxGrooveLayoutModel"); return "VX::SignalProcessing::VxGrooveLayout::processLeadOut";
    }
}

int VxGrooveLayout::getRampLength(int count) const
{
    return std::min(Util::roundHalfToEvenToInt(m_settings.sampleRate / 10), count);
}

bool VxGrooveLayout::isRangeValid(int firstSample, int count) const
{
    const bool valid = firstSample >= 0 && count >= 0
                       && static_cast<std::int64_t>(firstSample) + count <= m_buffer.getNumSamples();
    VX_PRECONDITION(valid);
    return valid && count > 0;
}

void VxGrooveLayout::setDepth(int firstSample, int count, double value)
{
    if (!isRangeValid(firstSample, count))
        return;
    float* depth = m_buffer.getWritePointer(VxGrooveBuffer::Depth) + firstSample;
    std::fill(depth, depth + count, static_cast<float>(value));
}

void VxGrooveLayout::addDepth(int firstSample, int count, double value, bool fadeIn, bool fadeOut)
{
    if (!isRangeValid(firstSample, count))
        return;
    std::vector<float> values(static_cast<std::size_t>(count), static_cast<float>(value));
    fadeLayoutRange(values.data(), count, getRampLength(count), fadeIn, fadeOut);
    juce::FloatVectorOperations::add(m_buffer.getWritePointer(VxGrooveBuffer::Depth) + firstSample, values.data(), count);
}

// Written in place: the range can span the whole side.
void VxGrooveLayout::setPitch(int firstSample, int count, double value, bool rampFromPrevious, bool fadeOut)
{
    if (!isRangeValid(firstSample, count))
        return;
    // Written from firstSample on only: the radius laid out before the lead-out stays as it is.
    const float* pitch = m_buffer.getReadPointer(VxGrooveBuffer::Pitch);
    const double g = firstSample > 0 ? static_cast<double>(pitch[firstSample - 1]) : 0.0;
    float* values = m_buffer.getWritePointer(VxGrooveBuffer::Pitch, firstSample);
    std::fill(values, values + count, static_cast<float>(value));
    const int rampLength = getRampLength(count);
    if (rampFromPrevious)
        for (int i = 0; i < rampLength; ++i)
            values[i] = static_cast<float>(g + i * (value - g) / rampLength);
    fadeLayoutRange(values, count, rampLength, false, fadeOut);
}

void VxGrooveLayout::addMarkerPitch(int firstSample, int count, double value)
{
    if (!isRangeValid(firstSample, count))
        return;
    std::vector<float> values(static_cast<std::size_t>(count), static_cast<float>(value));
    fadeLayoutRange(values.data(), count, getRampLength(count), true, true);
    juce::FloatVectorOperations::add(m_buffer.getWritePointer(VxGrooveBuffer::Pitch) + firstSample, values.data(), count);
}

void VxGrooveLayout::applyDepthControl(int count, double minDepth)
{
    VxLookAheadControl::applyDepthControl(m_buffer, getSamplesPerRevolution(), count, minDepth);
}

VxLookAheadGains VxGrooveLayout::getLookAheadGains() const
{
    if (m_model != VxGrooveLayoutModel::VMS80)
        return {};
    return {layoutGainOf(m_settings.lateralOffset), layoutGainOf(m_settings.verticalOffset), true};
}

void VxGrooveLayout::applyPitchControl(int firstSample, int count, double minLand)
{
    VxLookAheadControl::applyPitchControl(m_buffer, getSamplesPerRevolution(), firstSample, count, minLand,
                                          getLookAheadGains());
}

void VxGrooveLayout::clearLayout()
{
    m_buffer.setSize(0, false);
}
} // namespace VX::SignalProcessing
