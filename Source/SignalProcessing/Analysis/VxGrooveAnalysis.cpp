/*
 * Cuts the groove of one side into windows of equal length, records the extremes of width, depth,
 * velocity and land in each, and turns the windows that cross a warning threshold into issues.
 * buildAnalysisWindows comes first and fills the side's statistics and summary; generateIssues
 * then reads only the stored statistics, not the groove samples. Both share m_samples_per_step,
 * which is the window length and also the unit of the merge distances. Violations close to each
 * other grow into one issue in addIssue, and the finished positions are moved to count from the
 * audio start. Both walks poll the job control and leave early on a stop request.
 */
#include "SignalProcessing/Analysis/VxGrooveAnalysis.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "SignalProcessing/Common/VxIGrooveProcessingProject.h"
#include "SignalProcessing/Common/VxJobStopRequest.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxStopwatch.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace VX::SignalProcessing
{
namespace
{
using Data::VxAnalysisParameter;
using Data::VxIssueLevel;

constexpr float AnalysisInfinity = std::numeric_limits<float>::infinity();
// The margins around the thresholds, single-precision constants widened to double.
constexpr double AnalysisLengthMargin = static_cast<double>(0.0005f);
constexpr double AnalysisVelocityMargin = static_cast<double>(0.1f);

// A missing item counts as 0. As a merge distance, 0 keeps even directly adjacent windows apart,
// because addIssue asks for a gap strictly below the distance.
template <std::int32_t Id>
int analysisConfigInt()
{
    const auto* item = Config::getConfigItem<Id>();
    return item != nullptr ? item->get() : 0;
}

double analysisWindowMilliseconds()
{
    const auto* item = Config::getConfigItem<Config::VxConfigItemId::IssueClusterTimeUnit>();
    return item != nullptr ? item->get().value() : 1.0;
}

// Gives a weight that grows as the value falls below the limit: limit 20 and value 10 give 2. Zero
// and negative values get infinity, which avoids the division by zero and a negative weight that
// would rank below mild cases.
float analysisWeightBelow(float limit, float value)
{
    return value <= 0.0f ? AnalysisInfinity : limit / value;
}

// The record view's copy of a window: the same values under the names the views use.
Data::VxGrooveSummaryPoint analysisSummaryPointOf(const Data::VxGrooveAnalysisWindow& window)
{
    // The initialiser is positional, so the order here has to follow the member order of the
    // summary point.
    return {window.m_start_sample,     window.m_outside_program,     window.m_mean_radius,
            window.m_min_width_sample, window.m_min_width,           window.m_max_depth_sample,
            window.m_max_depth,        window.m_max_velocity_sample, window.m_max_velocity,
            window.m_min_land_sample,  window.m_min_land};
}

std::size_t analysisIndexOf(VxAnalysisParameter parameter)
{
    return static_cast<std::size_t>(parameter);
}

// An analysis job walks its windows twice, once to build them and once for the issues, raising its progress by
// 1 every interval: rounded up, the interval keeps each walk within 50 steps and the job within its maximum.
int analysisProgressInterval(int windowCount)
{
    // For example, 120 windows give 169 / 50 = 3, hence 40 steps per walk. The lower bound of 1
    // covers a count of 0, where the quotient would be 0 and unusable as a divisor.
    return std::max(1, (windowCount + 49) / 50);
}
} // namespace

VxGrooveAnalysis::VxGrooveAnalysis(Data::VxSide& side, const Data::VxProjectSettings& settings,
                                   const VxIGrooveProcessingProject& project)
    : m_side(side), m_settings(settings), m_project(project)
{
}

// The result is the length of one configured window, which is a millisecond only when that setting
// is 1. The cast drops the fraction: 44100 Hz and 1 ms give 44.1, so 44 samples. A rate too low
// for one whole sample per window gives 0, which verifyWindowLength turns down.
int VxGrooveAnalysis::getSamplesPerMillisecond()
{
    return static_cast<int>(Lifecycle::getProjectSampleRate() * analysisWindowMilliseconds() / 1000.0);
}

bool VxGrooveAnalysis::verifyWindowLength() const
{
    const bool valid = m_samples_per_step > 0;
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::LogicError>(VX_SOURCE_LOCATION(), valid);
    return valid;
}

void VxGrooveAnalysis::buildAnalysisWindows(ThreadPool::VxJobControlObject& control)
{
    Util::VxStopwatch stopwatch("Analyse Groove");
    // Clearing alone would keep the old allocation of the array, so its storage is trimmed as
    // well, and the swap with an empty temporary does the same for the summary. The old results
    // are thus released before the new ones are allocated.
    auto& windows = m_side.getGrooveStatistics();
    windows.clearQuick();
    windows.minimiseStorageOverheads();
    auto& summary = m_side.getGrooveSummary();
    Data::VxGrooveSummary().swap(summary);

    m_samples_per_step = getSamplesPerMillisecond();
    // A length of 0 would make the division for the window count below divide by zero. Both result
    // lists are already empty when the method leaves here.
    if (!verifyWindowLength())
        return;
    const auto& groove = m_side.getGrooveBuffer();
    const int sampleCount = groove.getNumSamples();
    const int step = m_samples_per_step;
    // Whole windows only: 1000 samples at 44 per window give 22 windows, and the last 32 samples
    // belong to none. This is what keeps the unchecked reads inside the groove.
    const int windowCount = sampleCount / step;
    const int audioStart = groove.getAudioStartSample();
    const int audioEnd = audioStart + groove.getAudioSampleCount();
    windows.ensureStorageAllocated(windowCount);
    summary.reserve(static_cast<std::size_t>(windowCount));

    // Every window lies inside the groove, so its samples are read without a check each; the velocity
    // getter's check of the sample rate is made once for the whole groove.
    if (windowCount * step > 1 && !(groove.getSampleRate() > 0))
        groove.getStylusVelocityStereo(1);
    const auto reader = groove.getUncheckedReader();
    const int revolution = groove.getSamplesPerRevolution();
    // The radius of a window's samples and of the samples one revolution further in, read once per window.
    std::vector<double> radius(static_cast<std::size_t>(step));
    std::vector<double> innerRadius(static_cast<std::size_t>(step));
    int first = 0;
    // Both lambdas capture the window start by reference and use it to turn a sample number into a
    // buffer offset. They are valid only after the start has moved and the radius buffers have
    // been refilled for that window. A sample with no neighbour one revolution on gets infinite
    // land, which can never fall below a threshold.
    const auto landHubwards = [&](int sample) {
        if (revolution <= 0 || sample + revolution >= sampleCount)
            return AnalysisInfinity;
        const auto offset = static_cast<std::size_t>(sample - first);
        return static_cast<float>(
            reader.landBetween(sample, sample + revolution, radius[offset], innerRadius[offset]));
    };
    const auto radiusAt = [&](int sample) { return static_cast<float>(radius[static_cast<std::size_t>(sample - first)]); };

    stopwatch.addPoint("After init");
    const int progressInterval = analysisProgressInterval(windowCount);
    for (int index = 0; index < windowCount; ++index)
    {
        // A stop keeps the windows added so far; the statistics and the summary still match, since
        // each pass appends to both at its end.
        if (isJobStopRequested(control))
            return;
        if (index % progressInterval == 0)
            control.incrementProgress(1);

        first = index * step;
        reader.readRadius(first, step, radius.data());
        // Near the end of the groove only part of the inner buffer is refilled. With 1000 samples,
        // 900 per revolution and a window starting at 88, 12 values are read, for samples 88 to
        // 99. The stale rest is never used, because landHubwards returns infinity from sample 100
        // on.
        if (revolution > 0 && first + revolution < sampleCount)
            reader.readRadius(first + revolution, std::min(step, sampleCount - first - revolution), innerRadius.data());
        Data::VxGrooveAnalysisWindow window;
        window.m_start_sample = first;
        // The first sample seeds every extreme, so each has a valid position even if nothing later
        // exceeds it. The comparisons in the loop are strict, so of equal values the earliest
        // sample is kept. Depth is taken as half the width throughout, and sample 0 counts as
        // velocity 0 without asking the reader.
        window.m_min_width = reader.getWidth(first);
        window.m_max_depth = window.m_min_width * 0.5f;
        window.m_max_velocity = first == 0 ? 0.0f : reader.getStylusVelocityStereo(first);
        window.m_min_land = landHubwards(first);
        window.m_min_width_sample = window.m_max_depth_sample = window.m_max_velocity_sample =
            window.m_min_land_sample = first;
        float meanRadius = radiusAt(first);

        for (int sample = first + 1; sample < first + step; ++sample)
        {
            const float width = reader.getWidth(sample);
            if (width < window.m_min_width)
            {
                window.m_min_width = width;
                window.m_min_width_sample = sample;
            }
            if (width * 0.5f > window.m_max_depth)
            {
                window.m_max_depth = width * 0.5f;
                window.m_max_depth_sample = sample;
            }
            const float velocity = reader.getStylusVelocityStereo(sample);
            if (velocity > window.m_max_velocity)
            {
                window.m_max_velocity = velocity;
                window.m_max_velocity_sample = sample;
            }
            const float land = landHubwards(sample);
            if (land < window.m_min_land)
            {
                window.m_min_land = land;
                window.m_min_land_sample = sample;
            }
            meanRadius += (radiusAt(sample) - meanRadius) / static_cast<float>(sample - first);
        }
        window.m_mean_radius = meanRadius;
        // The first sample alone decides: a window that straddles the audio start is outside,
        // while one that starts before the audio end and runs past it still counts as inside.
        window.m_outside_program = (first < audioStart || first > audioEnd) ? 1 : 0;
        windows.add(window);
        summary.push_back(analysisSummaryPointOf(window));
    }
    stopwatch.addPoint("end");
    stopwatch.report();
}

// Rebuilds the issue lists from the stored windows, so changed thresholds or merge distances can
// be applied without reading the groove samples again. When the stage is reported as up to date,
// the existing issues stay untouched and the progress jumps to 100.
void VxGrooveAnalysis::generateIssues(ThreadPool::VxJobControlObject& control)
{
    Data::VxProjectDataChangePropagationInhibitor inhibitor;
    Util::VxStopwatch stopwatch("Generate Issues");
    if (isGrooveStageUpToDate(m_project, VxGrooveProjectStateFlag::HasAnalysisData,
                              VxGrooveProjectStateFlag::AnalysisNeedsUpdate))
    {
        control.setProgress(100);
        return;
    }

    // Regenerating from stored windows: the window length follows from the project sample rate.
    if (m_samples_per_step <= 0)
        m_samples_per_step = getSamplesPerMillisecond();
    // Read anew on each run, so that changed settings take effect, and before the walk, because
    // addIssue looks the distances up in the table.
    cacheClusterDistances();

    const auto& analysis = m_settings.m_analysis;
    // The margin always moves the limit away from the permitted side: down for width and land,
    // where small values are bad, and up for depth and velocity. A velocity threshold of 10
    // becomes 10.1, so 10.05 raises nothing, while 10.5 raises an issue of weight 10.5 / 10.1,
    // about 1.04.
    const auto widthLimit =
        static_cast<float>(analysis.m_groove_width_warning_threshold.get().value() - AnalysisLengthMargin);
    const auto depthLimit =
        static_cast<float>(analysis.m_groove_depth_warning_threshold.get().value() + AnalysisLengthMargin);
    const auto landLimit =
        static_cast<float>(analysis.m_land_width_warning_threshold.get().value() - AnalysisLengthMargin);
    const auto velocityLimit =
        static_cast<float>(analysis.m_stylus_velocity_warning_threshold.get().value() + AnalysisVelocityMargin);

    auto& issueMap = m_side.getIssueContainer().getIssueMap();
    auto& velocityIssues = issueMap.at(VxAnalysisParameter::Velocity);
    auto& widthIssues = issueMap.at(VxAnalysisParameter::Width);
    auto& depthIssues = issueMap.at(VxAnalysisParameter::Depth);
    auto& landIssues = issueMap.at(VxAnalysisParameter::Land);
    velocityIssues.clear();
    widthIssues.clear();
    depthIssues.clear();
    landIssues.clear();

    stopwatch.addPoint("After init");
    const auto& windows = m_side.getGrooveStatistics();
    const int progressInterval = analysisProgressInterval(windows.size());
    int count = 0;
    for (const auto& window : windows)
    {
        ++count;
        if (isJobStopRequested(control))
            return;
        if (count % progressInterval == 0)
            control.incrementProgress(1);
        if (window.m_outside_program != 0)
            continue;

        // The four checks are independent, so one window can add to several lists. Each weight is
        // above 1 and grows with the distance from the limit.
        if (window.m_max_velocity > velocityLimit)
            addVelocityIssue(velocityIssues, window, window.m_max_velocity / velocityLimit);
        if (widthLimit > window.m_min_width)
            addWidthIssue(widthIssues, window, analysisWeightBelow(widthLimit, window.m_min_width));
        if (window.m_max_depth > depthLimit)
            addDepthIssue(depthIssues, window, window.m_max_depth / depthLimit);
        if (landLimit > window.m_min_land)
            addLandIssue(landIssues, window, analysisWeightBelow(landLimit, window.m_min_land));
    }
    // Has to wait until the walk is over: addIssue compares the stop of the last issue with window
    // starts, and those count from the start of the groove.
    shiftIssuesToAudioStart(issueMap);
    stopwatch.addPoint("end");
    stopwatch.report();
}

// With the audio starting at 10000, an issue at 12000 moves to 2000. Calling this twice on the
// same issues would subtract the offset twice.
void VxGrooveAnalysis::shiftIssuesToAudioStart(Data::VxIssueMap& issues) const
{
    const int audioStart = m_side.getGrooveBuffer().getAudioStartSample();
    for (auto& [parameter, list] : issues)
        for (auto& issue : list)
        {
            issue.m_start_sample.valueAccessor() -= audioStart;
            issue.m_stop_sample.valueAccessor() -= audioStart;
            issue.m_issue_peak_sample.valueAccessor() -= audioStart;
        }
}

void VxGrooveAnalysis::cacheClusterDistances()
{
    for (const auto parameter : {VxAnalysisParameter::Width, VxAnalysisParameter::Depth, VxAnalysisParameter::Land,
                                 VxAnalysisParameter::Velocity})
        m_cluster_distances[analysisIndexOf(parameter)] = getIssueClusterDistance(parameter);
}

int VxGrooveAnalysis::getIssueClusterDistance(VxAnalysisParameter parameter) const
{
    // Being const, the method cannot store the length, so it works it out afresh while none is
    // set. The setting counts window lengths: 5 with 96 samples per window gives 480 samples.
    const int samplesPerMillisecond = m_samples_per_step > 0 ? m_samples_per_step : getSamplesPerMillisecond();
    switch (parameter)
    {
    case VxAnalysisParameter::Width:
        return analysisConfigInt<Config::VxConfigItemId::IssueClusterDistanceWidth>() * samplesPerMillisecond;
    case VxAnalysisParameter::Depth:
        return analysisConfigInt<Config::VxConfigItemId::IssueClusterDistanceDepth>() * samplesPerMillisecond;
    case VxAnalysisParameter::Land:
        return analysisConfigInt<Config::VxConfigItemId::IssueClusterDistanceLand>() * samplesPerMillisecond;
    case VxAnalysisParameter::Velocity:
        return analysisConfigInt<Config::VxConfigItemId::IssueClusterDistanceVelocity>() * samplesPerMillisecond;
    }
    VX_ASSERT(!"Unknown analysis parameter");
    return 0;
}

void VxGrooveAnalysis::addWidthIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window,
                                     float weight)
{
    // A width of exactly 0 is already an error, whereas addLandIssue still treats a land of
    // exactly 0 as a warning.
    const auto level = window.m_min_width <= 0.0f ? VxIssueLevel::Error : VxIssueLevel::Warning;
    addIssue(issues, window,
             {VxAnalysisParameter::Width, Data::VxIssueFix::ReduceBass, level, window.m_min_width,
              window.m_min_width_sample, true},
             weight);
}

void VxGrooveAnalysis::addDepthIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window,
                                     float weight)
{
    addIssue(issues, window,
             {VxAnalysisParameter::Depth, Data::VxIssueFix::ReduceBass, VxIssueLevel::Warning, window.m_max_depth,
              window.m_max_depth_sample, false},
             weight);
}

void VxGrooveAnalysis::addLandIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window,
                                    float weight)
{
    const auto level = window.m_min_land < 0.0f ? VxIssueLevel::Error : VxIssueLevel::Warning;
    addIssue(issues, window,
             {VxAnalysisParameter::Land, Data::VxIssueFix::IncreaseLand, level, window.m_min_land,
              window.m_min_land_sample, true},
             weight);
}

void VxGrooveAnalysis::addVelocityIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window,
                                        float weight)
{
    addIssue(issues, window,
             {VxAnalysisParameter::Velocity, Data::VxIssueFix::ReduceTreble, VxIssueLevel::Warning,
              window.m_max_velocity, window.m_max_velocity_sample, false},
             weight);
}

// Extends the last issue when the window starts within the merge distance of its end, else appends one.
// Width and land peaks are stored no lower than 0.
void VxGrooveAnalysis::addIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window,
                                const ViolatingWindow& violation, float weight)
{
    const int firstSample = window.m_start_sample;
    const double peakValue =
        violation.smallerIsWorse ? static_cast<double>(std::max(violation.value, 0.0f)) : violation.value;
    // Only the last issue is looked at, which relies on windows arriving in ascending order. With
    // 44 samples per window, a distance of 220 and an issue ending at 484, a window at 660 leaves
    // a gap of 176 and is merged, moving the end to 704. Had the next one started at 704 instead,
    // the gap of 220 would have opened a new issue.
    if (!issues.empty()
        && firstSample - issues.back().m_stop_sample.valueAccessor()
               < m_cluster_distances[analysisIndexOf(violation.parameter)])
    {
        auto& issue = issues.back();
        // The level only ever rises: a later warning does not lower an issue that is already an
        // error. Depth and velocity are passed in as warnings only, so they need no such step.
        if (violation.smallerIsWorse && issue.m_issue_level.valueAccessor() == VxIssueLevel::Warning
            && violation.level == VxIssueLevel::Error)
            issue.m_issue_level.valueAccessor() = VxIssueLevel::Error;
        // The stop is exclusive, one past the last sample of the window, so a directly following
        // window has a gap of 0.
        issue.m_stop_sample.valueAccessor() = firstSample + m_samples_per_step;
        const auto storedPeak = static_cast<float>(issue.m_issue_peak_value.valueAccessor());
        const bool worse = violation.smallerIsWorse ? violation.value < storedPeak : violation.value > storedPeak;
        if (worse)
        {
            // Position, value and weight change together, so that they describe the same window.
            issue.m_issue_peak_sample.valueAccessor() = violation.peakSample;
            issue.m_issue_peak_value.valueAccessor() = peakValue;
            issue.m_issue_weight.valueAccessor() = weight;
        }
        return;
    }

    Data::VxIssue issue;
    issue.m_issue_level.valueAccessor() = violation.level;
    issue.m_analysis_parameter.valueAccessor() = violation.parameter;
    issue.m_issue_fix.valueAccessor() = violation.fix;
    issue.m_start_sample.valueAccessor() = firstSample;
    issue.m_stop_sample.valueAccessor() = firstSample + m_samples_per_step;
    issue.m_issue_peak_sample.valueAccessor() = violation.peakSample;
    issue.m_issue_peak_value.valueAccessor() = peakValue;
    issue.m_issue_weight.valueAccessor() = weight;
    issues.push_back(std::move(issue));
}
} // namespace VX::SignalProcessing
