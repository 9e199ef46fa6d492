/*
 * Tests how groove samples become one-millisecond windows of extremes, and how windows beyond a
 * threshold become issues. buildAnalysisWindows fills the side's statistics from its groove
 * buffer; generateIssues turns those statistics into one issue list per parameter. The side
 * carries the data between the two, so most issue tests skip the first step and add windows made
 * by windowAt, changed in just the value under test. Both steps report progress to a job control
 * and take stop requests from it.
 */
#include "Infrastructure/ErrorHandler/VxError.h"
#include "SignalProcessing/Analysis/VxGrooveAnalysis.h"
#include "Source/SignalProcessing/Common/GrooveProcessingFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <vector>

using VX::Data::VxAnalysisParameter;
using VX::Data::VxGrooveAnalysisWindow;
using VX::Data::VxGrooveBuffer;
using VX::Data::VxIssue;
using VX::Data::VxIssueFix;
using VX::Data::VxIssueLevel;
using VX::SignalProcessing::VxGrooveAnalysis;

namespace
{
constexpr int AnalysisStep = 48; // one millisecond at 48 kHz
constexpr float AnalysisInf = std::numeric_limits<float>::infinity();

// The side, the settings and the project outlive each analysis object, so a test may use a new
// object for every step and still find the windows and issues of the one before.
class VxGrooveAnalysisTest : public Quorvin::Test::GrooveProcessingFixture
{
protected:
    VX::Data::VxSide& side() { return m_project.data->getSideRef(0); }

    VxGrooveAnalysis analysis() { return VxGrooveAnalysis(side(), settings(), m_project); }

    // Each threshold is read from the settings at the call, so after a test assigns a new one
    // these helpers return the new value.
    float widthThreshold() { return static_cast<float>(settings().m_analysis.m_groove_width_warning_threshold.get().value()); }
    float depthThreshold() { return static_cast<float>(settings().m_analysis.m_groove_depth_warning_threshold.get().value()); }
    float landThreshold() { return static_cast<float>(settings().m_analysis.m_land_width_warning_threshold.get().value()); }
    float velocityThreshold()
    {
        return static_cast<float>(settings().m_analysis.m_stylus_velocity_warning_threshold.get().value());
    }

    // A window at the millisecond that violates nothing unless told.
    VxGrooveAnalysisWindow windowAt(int millisecond)
    {
        VxGrooveAnalysisWindow window;
        window.m_start_sample = millisecond * AnalysisStep;
        // Width and land violate when too small, depth and velocity when too large. Hence a width
        // of four times its threshold, an infinite land, and zero for the other two.
        window.m_min_width = widthThreshold() * 4.0f;
        window.m_max_depth = 0.0f;
        window.m_max_velocity = 0.0f;
        window.m_min_land = AnalysisInf;
        // The offset of 7 sets the extreme apart from the window's start: for millisecond 20 the
        // start is 960 and the extreme 967, so a test can tell which of them became the peak
        // sample.
        window.m_min_width_sample = window.m_max_depth_sample = window.m_max_velocity_sample =
            window.m_min_land_sample = window.m_start_sample + 7;
        return window;
    }

    // Returns the list itself, not a copy, so a test can also plant old issues in it.
    std::vector<VxIssue>& issuesOf(VxAnalysisParameter parameter)
    {
        return side().getIssueContainer().getIssueMap().at(parameter);
    }

    // For tests that look only at the issues; those that check progress or a stop keep their own
    // job control.
    void generate()
    {
        auto control = jobControl();
        analysis().generateIssues(control);
    }
};
} // namespace

TEST_F(VxGrooveAnalysisTest, WindowsOfOneMillisecondHoldTheExtremesOfTheirSamples)
{
    // 48,047 samples: 1,000 windows of 48, the last 47 samples left out. Flat groove of pitch 0.2 mm per
    // revolution and depth 0.03 mm (width 0.06), with a narrowing at sample 100 and a widening at 130.
    const int revolution = 4800;
    VxGrooveBuffer groove(48047);
    groove.setSampleRate(48000.0);
    groove.setSamplesPerRevolution(revolution);
    groove.setStartRadius(100.0f);
    groove.setAudioStartSample(4800);
    groove.setAudioSampleCount(24000);
    for (int sample = 0; sample < groove.getNumSamples(); ++sample)
    {
        groove.getWritePointer(VxGrooveBuffer::Pitch)[sample] = 0.2f;
        groove.getWritePointer(VxGrooveBuffer::Depth)[sample] = 0.03f;
    }
    // The excursion changes the width by its own amount: 0.06 - 0.01 = 0.05 at sample 100 and 0.06
    // + 0.02 = 0.08 at 130. The depth is half the width, so 130 has the greatest depth, 0.04.
    groove.getWritePointer(VxGrooveBuffer::LeftExcursion)[100] = -0.01f;
    groove.getWritePointer(VxGrooveBuffer::LeftExcursion)[130] = 0.02f;
    groove.processRadius(0, groove.getNumSamples());
    // The local buffer is moved from here on; later reads must go through the side.
    side().getGrooveBuffer() = std::move(groove);

    auto control = jobControl();
    auto subject = analysis();
    subject.buildAnalysisWindows(control);

    const auto& windows = side().getGrooveStatistics();
    ASSERT_EQ(windows.size(), 1000);
    EXPECT_EQ(subject.getSamplesPerStep(), 48);
    EXPECT_EQ(windows.getLast().m_start_sample, 999 * 48);

    const auto& first = windows[0];
    EXPECT_EQ(first.m_max_velocity_sample, 0) << "sample 0 has no velocity";
    EXPECT_FLOAT_EQ(first.m_max_velocity, 0.0f);
    // One turn moves the groove by the pitch of 0.2, of which its width takes 0.06, leaving a land
    // of 0.14.
    EXPECT_NEAR(first.m_min_land, 0.2f - 0.06f, 1e-5);

    const auto& marked = windows[2]; // samples 96 to 143
    EXPECT_EQ(marked.m_min_width_sample, 100);
    EXPECT_NEAR(marked.m_min_width, 0.05f, 1e-6);
    EXPECT_EQ(marked.m_max_depth_sample, 130);
    EXPECT_NEAR(marked.m_max_depth, 0.04f, 1e-6);
    // The excursion steps by 0.01 into and out of sample 100, and by 0.02 into and out of sample
    // 130. The step into 130 is the first of the two largest.
    EXPECT_EQ(marked.m_max_velocity_sample, 130) << "the jump from -0.01... to 0.02 at 130 is the steepest";
    EXPECT_EQ(marked.m_min_land_sample, 130) << "the widening eats into the land; ties keep the earlier sample";
    // At constant pitch the radius falls evenly, so the mean of both ends is the mean of the
    // window. It falls by about 0.002 across the window, so the tolerance still tells the mean
    // from the radius at either end.
    EXPECT_NEAR(marked.m_mean_radius, (side().getGrooveBuffer().getRadius(96) + side().getGrooveBuffer().getRadius(143)) / 2.0f,
                3e-4);

    EXPECT_EQ(windows[0].m_min_width_sample, 0) << "flat windows keep their first sample";
    // Windows starting within one revolution of the end see no turn further in.
    EXPECT_EQ(windows[901].m_min_land, AnalysisInf) << "43,248 + 4,800 reaches past the last sample";
    // Window 900 starts at 43,200, and one turn on is 48,000, still before the last sample,
    // 48,046.
    EXPECT_LT(windows[900].m_min_land, AnalysisInf);

    // Outside the program: before the audio start and after its end (an end sample itself is inside).
    EXPECT_EQ(windows[99].m_outside_program, 1);
    EXPECT_EQ(windows[100].m_outside_program, 0);
    EXPECT_EQ(windows[600].m_outside_program, 0);
    EXPECT_EQ(windows[601].m_outside_program, 1);
    EXPECT_GT(control.getValue(), 49) << "one progress step every 20 windows";
}

// An analysis job builds the windows and then the issues; the steps of both together reach at most its maximum
// of 100, also where the window count is no multiple of 50.
TEST_F(VxGrooveAnalysisTest, TheProgressOfBothStepsStaysWithinTheJobsMaximum)
{
    struct Case
    {
        int windows;
        // The value once both steps have run on one job control. For 30 windows each step counts
        // every window, 30 + 30 = 60; for 1,000 each counts every 20th, 50 + 50 = 100. Rounding up
        // matters at 99 windows: an interval of 1 would give 198, past the maximum, while 2 gives
        // 99.
        int progress;
    };
    // Each step raises the progress by 1 every windows / 50 windows, rounded up.
    for (const auto& entry : {Case{30, 60}, Case{50, 100}, Case{51, 51}, Case{99, 99}, Case{149, 99}, Case{1000, 100}})
    {
        SCOPED_TRACE(entry.windows);
        VxGrooveBuffer groove(entry.windows * AnalysisStep);
        groove.setSampleRate(48000.0);
        groove.setSamplesPerRevolution(4800);
        groove.setStartRadius(100.0f);
        groove.setAudioSampleCount(groove.getNumSamples());
        side().getGrooveBuffer() = std::move(groove);
        // Created once per case and passed to both steps, so that their progress adds up.
        auto control = jobControl();
        auto subject = analysis();
        subject.buildAnalysisWindows(control);
        ASSERT_EQ(side().getGrooveStatistics().size(), entry.windows);
        subject.generateIssues(control);
        EXPECT_EQ(control.getValue(), entry.progress);
    }
    // Checked after the loop, so it covers all the cases at once.
    EXPECT_FALSE(m_log.contains("Job reported higher value than configured max values"));
}

TEST_F(VxGrooveAnalysisTest, ViolationsCloseInTimeMergeIntoOneIssue)
{
    struct Case
    {
        VxAnalysisParameter parameter;
        int gapMilliseconds;
        std::size_t issues;
    };
    // The gaps lie on both sides of the merge distance, which is 500 ms for width, depth and land
    // and 2,000 ms for velocity. A gap of 1,900 ms thus still merges for velocity, though 600 ms
    // already separates two width issues.
    const Case cases[] = {{VxAnalysisParameter::Width, 400, 1}, {VxAnalysisParameter::Width, 600, 2},
                          {VxAnalysisParameter::Depth, 499, 1}, {VxAnalysisParameter::Land, 501, 2},
                          {VxAnalysisParameter::Velocity, 1900, 1}, {VxAnalysisParameter::Velocity, 2100, 2}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << "parameter " << static_cast<int>(entry.parameter) << ", gap "
                                        << entry.gapMilliseconds);
        // Breaks only the parameter of the case and leaves the others harmless, which is what lets
        // the total issue count be compared as well.
        auto violating = [&](int millisecond) {
            auto window = windowAt(millisecond);
            switch (entry.parameter)
            {
            case VxAnalysisParameter::Width: window.m_min_width = widthThreshold() / 2; break;
            case VxAnalysisParameter::Depth: window.m_max_depth = depthThreshold() * 2; break;
            case VxAnalysisParameter::Land: window.m_min_land = landThreshold() / 2; break;
            case VxAnalysisParameter::Velocity: window.m_max_velocity = velocityThreshold() * 2; break;
            }
            return window;
        };
        auto& windows = side().getGrooveStatistics();
        // The side is shared by all cases, so the windows of the last one must go. The issue lists
        // need no clearing here, as generateIssues empties them itself.
        windows.clear();
        windows.add(violating(10));
        // The gap runs from the end of the first issue (its window's end) to the start of the next window.
        windows.add(violating(11 + entry.gapMilliseconds));
        generate();
        EXPECT_EQ(issuesOf(entry.parameter).size(), entry.issues);
        EXPECT_EQ(side().getIssueContainer().getIssueCount(), entry.issues) << "no other parameter is touched";
        // A merged issue ends where its second window ends: with a gap of 400 ms that window runs
        // from 411 to 412 ms, so the stop sample is 412 * 48 = 19,776.
        if (entry.issues == 1)
            EXPECT_EQ(issuesOf(entry.parameter)[0].m_stop_sample.get(), (12 + entry.gapMilliseconds) * AnalysisStep);
    }
}

TEST_F(VxGrooveAnalysisTest, LevelsPeaksAndWeightsAtTheEdgesOfTheThresholds)
{
    struct Case
    {
        const char* name;
        VxAnalysisParameter parameter;
        // Applied to a window that violates nothing, so the case states only what differs.
        std::function<void(VxGrooveAnalysisWindow&)> change;
        bool issue;
        VxIssueLevel level;
        double peak;
        float weight;
        VxIssueFix fix;
    };
    // Depth has a tolerance of 0.0005 on top of its threshold, and a value exactly at the sum is
    // still no issue. The sum is formed in double and narrowed once; rounding in another order
    // could put the test value just above the limit.
    const auto depthLimit = static_cast<float>(
        settings().m_analysis.m_groove_depth_warning_threshold.get().value() + static_cast<double>(0.0005f));
    // A width or land of zero or less is reported with peak 0 and infinite weight. The levels
    // differ, though: a width of 0 is already an error, while land becomes one only below 0. For
    // depth and velocity the weight is the peak divided by the limit, tolerance included, so twice
    // the depth limit weighs 2. The velocity tolerance is 0.1.
    const Case cases[] = {
        {"width 0", VxAnalysisParameter::Width, [](auto& w) { w.m_min_width = 0.0f; }, true, VxIssueLevel::Error, 0.0,
         AnalysisInf, VxIssueFix::ReduceBass},
        {"negative width", VxAnalysisParameter::Width, [](auto& w) { w.m_min_width = -0.01f; }, true,
         VxIssueLevel::Error, 0.0, AnalysisInf, VxIssueFix::ReduceBass},
        {"land 0", VxAnalysisParameter::Land, [](auto& w) { w.m_min_land = 0.0f; }, true, VxIssueLevel::Warning, 0.0,
         AnalysisInf, VxIssueFix::IncreaseLand},
        {"negative land", VxAnalysisParameter::Land, [](auto& w) { w.m_min_land = -0.02f; }, true,
         VxIssueLevel::Error, 0.0, AnalysisInf, VxIssueFix::IncreaseLand},
        {"depth at the limit", VxAnalysisParameter::Depth, [=](auto& w) { w.m_max_depth = depthLimit; }, false,
         VxIssueLevel::Undefined, 0.0, 0.0f, VxIssueFix::Undefined},
        {"depth above", VxAnalysisParameter::Depth, [=](auto& w) { w.m_max_depth = depthLimit * 2; }, true,
         VxIssueLevel::Warning, depthLimit * 2, 2.0f, VxIssueFix::ReduceBass},
        {"velocity above", VxAnalysisParameter::Velocity,
         [this](auto& w) { w.m_max_velocity = (velocityThreshold() + 0.1f) * 3; }, true, VxIssueLevel::Warning,
         (velocityThreshold() + 0.1f) * 3, 3.0f, VxIssueFix::ReduceTreble},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        auto window = windowAt(20);
        entry.change(window);
        auto& windows = side().getGrooveStatistics();
        windows.clear();
        windows.add(window);
        generate();
        auto& issues = issuesOf(entry.parameter);
        // Must stop the test on a mismatch, because the first element is read below.
        ASSERT_EQ(issues.size(), entry.issue ? 1u : 0u);
        if (!entry.issue)
            continue;
        const auto& issue = issues[0];
        EXPECT_EQ(issue.m_issue_level.get(), entry.level);
        EXPECT_EQ(issue.m_analysis_parameter.get(), entry.parameter);
        EXPECT_EQ(issue.m_issue_fix.get(), entry.fix);
        EXPECT_NEAR(issue.m_issue_peak_value.get(), entry.peak, 1e-6);
        // The difference of two infinities is not a number and would fail against any tolerance,
        // so infinite weights are checked apart.
        if (std::isinf(entry.weight))
            EXPECT_TRUE(std::isinf(issue.m_issue_weight.get()));
        else
            EXPECT_NEAR(issue.m_issue_weight.get(), entry.weight, 1e-5);
        EXPECT_EQ(issue.m_start_sample.get(), 20 * AnalysisStep);
        // The stop sample is the first one after the window: 21 * 48 = 1,008 for a window that
        // starts at 960.
        EXPECT_EQ(issue.m_stop_sample.get(), 21 * AnalysisStep);
        EXPECT_EQ(issue.m_issue_peak_sample.get(), 20 * AnalysisStep + 7) << "the sample of the window's extreme";
    }
}

// Three adjoining windows, a warning, an error and a milder warning, form one issue from which the
// middle one must stand out.
TEST_F(VxGrooveAnalysisTest, AMergedWidthIssueBecomesAnErrorForGoodAndKeepsItsWorstWindow)
{
    auto warning = windowAt(5);
    warning.m_min_width = widthThreshold() / 2;
    auto zero = windowAt(6);
    zero.m_min_width = 0.0f;
    // An offset of 11 instead of the usual 7, so the expected peak sample, 6 * 48 + 11 = 299, can
    // come from this window only.
    zero.m_min_width_sample = 6 * AnalysisStep + 11;
    auto milder = windowAt(7);
    // Three quarters of the threshold still violates, so this window extends the issue to its own
    // end at 8 * 48 = 384, but may neither lower the level nor replace the peak.
    milder.m_min_width = widthThreshold() / 4 * 3;
    auto& windows = side().getGrooveStatistics();
    windows.add(warning);
    windows.add(zero);
    windows.add(milder);
    generate();

    const auto& issues = issuesOf(VxAnalysisParameter::Width);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].m_issue_level.get(), VxIssueLevel::Error);
    EXPECT_EQ(issues[0].m_issue_peak_sample.get(), 6 * AnalysisStep + 11);
    EXPECT_EQ(issues[0].m_issue_peak_value.get(), 0.0);
    EXPECT_TRUE(std::isinf(issues[0].m_issue_weight.get()));
    EXPECT_EQ(issues[0].m_stop_sample.get(), 8 * AnalysisStep);
}

TEST_F(VxGrooveAnalysisTest, IssuesCountFromTheAudioStartAndIgnoreWindowsOutsideTheProgram)
{
    // Puts the audio start at sample 4,800, where window 100 begins. Issue samples are given
    // relative to it: start 4,800 becomes 0 and the extreme at 4,807 becomes 7.
    side().getGrooveBuffer().setAudioStartSample(100 * AnalysisStep);
    auto leadIn = windowAt(50);
    leadIn.m_max_velocity = velocityThreshold() * 10;
    // Set by hand, since no groove was analysed here. The velocity equals that of the other
    // window, so this flag alone keeps the window from becoming an issue.
    leadIn.m_outside_program = 1;
    auto firstAudio = windowAt(100);
    firstAudio.m_max_velocity = velocityThreshold() * 10;
    auto& windows = side().getGrooveStatistics();
    windows.add(leadIn);
    windows.add(firstAudio);
    generate();

    const auto& issues = issuesOf(VxAnalysisParameter::Velocity);
    ASSERT_EQ(issues.size(), 1u) << "the lead-in window is no issue, and too far away to merge";
    EXPECT_EQ(issues[0].m_start_sample.get(), 0);
    EXPECT_EQ(issues[0].m_stop_sample.get(), AnalysisStep);
    EXPECT_EQ(issues[0].m_issue_peak_sample.get(), 7);
}

TEST_F(VxGrooveAnalysisTest, IssuesAreRegeneratedFromTheWindowsAloneUnlessTheAnalysisIsUpToDate)
{
    auto& windows = side().getGrooveStatistics();
    // The windows lie 999 ms apart, beyond the 500 ms merge distance for depth, so each makes an
    // issue of its own.
    for (int millisecond = 0; millisecond < 3000; millisecond += 1000)
    {
        auto window = windowAt(millisecond);
        window.m_max_depth = depthThreshold() * 1.5f;
        windows.add(window);
    }
    generate();
    EXPECT_EQ(issuesOf(VxAnalysisParameter::Depth).size(), 3u);

    // The groove is gone; a higher threshold leaves no issue, computed from the stored windows.
    side().getGrooveBuffer().setSize(0, false);
    // The stored depths are 1.5 times the old threshold and the new one is twice the old, so a
    // fresh evaluation finds no violation.
    settings().m_analysis.m_groove_depth_warning_threshold.assign(
        VX::Util::Units::millimeter_t(depthThreshold() * 2.0));
    // Analysis data without the need for an update makes generateIssues leave the lists alone and
    // set the progress straight to 100, despite the new threshold.
    m_project.setFlags({Quorvin::Test::FakeGrooveProject::Flag::HasAnalysisData});
    auto upToDate = jobControl();
    analysis().generateIssues(upToDate);
    EXPECT_EQ(upToDate.getValue(), 100);
    EXPECT_EQ(issuesOf(VxAnalysisParameter::Depth).size(), 3u) << "an up-to-date analysis keeps its issues";

    // With the update flag the same stored windows are judged again, now by the new threshold.
    m_project.setFlags({Quorvin::Test::FakeGrooveProject::Flag::HasAnalysisData,
                        Quorvin::Test::FakeGrooveProject::Flag::AnalysisNeedsUpdate});
    generate();
    EXPECT_TRUE(issuesOf(VxAnalysisParameter::Depth).empty());
}

TEST_F(VxGrooveAnalysisTest, AStopRequestEndsEitherStepAndLeavesWhatIsDone)
{
    // At 48 samples a window this groove would give 100 windows, so empty statistics show that the
    // stop was obeyed.
    VxGrooveBuffer groove(4800);
    groove.setSampleRate(48000.0);
    side().getGrooveBuffer() = std::move(groove);
    auto stopped = jobControl();
    stopped.setCancelled(true);
    auto subject = analysis();
    subject.buildAnalysisWindows(stopped);
    EXPECT_TRUE(side().getGrooveStatistics().isEmpty());

    auto window = windowAt(10);
    window.m_max_velocity = velocityThreshold() * 10;
    side().getGrooveStatistics().add(window);
    // Old issues in a parameter that the window does not violate. A final count of 0 shows both
    // that they were removed and that the velocity violation was not evaluated.
    issuesOf(VxAnalysisParameter::Width).resize(2);
    subject.generateIssues(stopped);
    EXPECT_EQ(side().getIssueContainer().getIssueCount(), 0u) << "the lists are emptied before the first window";
    EXPECT_FALSE(m_log.contains("Generate Issues, Duration")) << "no report after a stop";
}

TEST_F(VxGrooveAnalysisTest, MergeDistancesComeFromTheConfigurationInSamples)
{
    const auto subject = analysis();
    // At 48 kHz a millisecond has 48 samples, so 500 ms make 24,000.
    EXPECT_EQ(subject.getIssueClusterDistance(VxAnalysisParameter::Width), 500 * 48);
    EXPECT_EQ(subject.getIssueClusterDistance(VxAnalysisParameter::Land), 500 * 48);
    EXPECT_EQ(subject.getIssueClusterDistance(VxAnalysisParameter::Depth), 500 * 48);
    EXPECT_EQ(subject.getIssueClusterDistance(VxAnalysisParameter::Velocity), 2000 * 48);
    // A value that is none of the four parameters gets distance 0 and a log entry instead of an
    // exception.
    EXPECT_EQ(subject.getIssueClusterDistance(static_cast<VxAnalysisParameter>(7)), 0);
    EXPECT_TRUE(m_log.contains("Unknown analysis parameter"));

    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    // 44.1 samples per millisecond are cut to the whole number 44. The function is static and
    // follows the project sample rate, so it needs no analysis object.
    EXPECT_EQ(VxGrooveAnalysis::getSamplesPerMillisecond(), 44);
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(96000.0));
    EXPECT_EQ(VxGrooveAnalysis::getSamplesPerMillisecond(), 96);
}

TEST_F(VxGrooveAnalysisTest, WithoutAProjectSampleRateThereAreNoWindowsButALogicError)
{
    // A leftover window, so that the empty statistics at the end show that the old ones are
    // dropped even though the call throws.
    side().getGrooveStatistics().add(windowAt(1));
    // The buffer has samples, so the missing sample rate is what the error is about, not an empty
    // groove.
    side().getGrooveBuffer() = VxGrooveBuffer(1000);
    VX::Lifecycle::clearProjectSampleRate();
    auto control = jobControl();
    auto subject = analysis();
    EXPECT_THROW(subject.buildAnalysisWindows(control), VX::ErrorHandling::VxError);
    EXPECT_TRUE(side().getGrooveStatistics().isEmpty());
}
