// The issue list and the analysis-parameter strip of the main window, over the application's real
// components (state machine, project data, null audio device), with issues put on the current side.

#include "Components/AudioController/VxIAudioController.h"
#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "Infrastructure/StateMachine/VxEventSwitchCurrentSide.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Sections/Analysis/VxAnalysisListBoxItem.h"
#include "UserInterface/Sections/Analysis/VxAnalysisSection.h"
#include "UserInterface/Sections/AnalysisControl/VxAnalysisControlSection.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using VX::Data::VxAnalysisParameter;
using VX::Data::VxIssueFilter;
using VX::Data::VxIssueLevel;
using VX::UI::VxAnalysisControlSection;
using VX::UI::VxAnalysisSection;

// U+202F, the narrow no-break space that the row texts place between a number and its unit.
const juce::String analysisNarrowBlank = juce::String::charToString(static_cast<juce::juce_wchar>(0x202F));
// Given as UTF-8 bytes, so the sign does not depend on the encoding of the source file.
const juce::String analysisMicro = juce::String(juce::CharPointer_UTF8("\xc2\xb5"));

// Counts the entries into DiscLayout; registered after the sections, so it hears of them last.
class AnalysisDiscLayoutCounter : public VX::StateMachine::VxIStateMachineListener
{
public:
    void StateEntry(StateId state, EventPtr /*event*/) override
    {
        if (state == StateId::DiscLayout)
            ++entries;
    }
    // Only grows. enterDiscLayout compares it with an earlier reading to recognise a new entry.
    int entries = 0;
};

// Records the failed checks instead of reporting them.
class AnalysisFailedChecks
{
public:
    AnalysisFailedChecks() : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        // The action keeps a pointer to this object, so the object must stay where it is until the
        // destructor has popped the action. The expression text is copied into a std::string and
        // does not depend on the caller's pointer.
        VX::Util::VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { expressions.emplace_back(expression); });
    }
    // The action is popped before the members go, so it can no longer be called when the vector it
    // writes to is destroyed.
    ~AnalysisFailedChecks() { VX::Util::VxAssertionControl::popUserAction(); }
    std::vector<std::string> expressions;

private:
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
};

// One issue in plain values, from which makeAnalysisTestIssue fills the project's issue type.
// Positions are samples counted from the start of the side.
struct AnalysisIssueSpec
{
    VxAnalysisParameter parameter;
    VxIssueLevel level;
    int start = 0;
    // With the defaults 0 and 1 the issue covers a single sample. A row shows such an issue as a
    // point in time, without a duration.
    int stop = 1;
    int peakSample = 0;
    // Lengths are in millimetres and velocities in cm/s: 0.0123 is shown as 12.3 micrometres,
    // 41.26 as 41.3 cm/s.
    double peakValue = 0.0;
};

VX::Data::VxIssue makeAnalysisTestIssue(const AnalysisIssueSpec& spec)
{
    VX::Data::VxIssue issue;
    issue.m_analysis_parameter.set(spec.parameter, 0, 0);
    issue.m_issue_level.set(spec.level, 0, 0);
    issue.m_start_sample.set(spec.start, 0, 0);
    issue.m_stop_sample.set(spec.stop, 0, 0);
    issue.m_issue_peak_sample.set(spec.peakSample, 0, 0);
    issue.m_issue_peak_value.set(spec.peakValue, 0, 0);
    return issue;
}

// Builds the whole application anew for each test and takes it down again. Tests write data with
// putIssues and setGroove, then call enterDiscLayout so that the sections read it, and look at the
// components afterwards.
class AnalysisSectionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string, because the pointer from getenv may become invalid with the setenv
        // below. An unset variable leaves the optional empty, which TearDown tells apart from an
        // empty value.
        if (const char* previous = std::getenv("QUORVIN_AUDIO_DEVICE"))
            m_previous_audio_device = previous;
        ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        // The environment variable and the assertion mode are in place before this call, so the
        // components are created under both.
        VX::Lifecycle::createComponents();
        m_main = std::make_unique<VX::Main::MainComponent>();
        // Setting up the main component leaves messages behind; the tests start only once these
        // are handled and the application rests.
        ASSERT_TRUE(pumpUntil([this] { return m_main->isApplicationIdle(); }));
        m_disc_layout = std::make_unique<AnalysisDiscLayoutCounter>();
        m_project_state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
        m_command_handler = InterfaceManager::getTypedInterface<VX::UI::VxICommandHandler>();
        // Only direct children are looked at. A section moved deeper into the component tree would
        // not be found and would fail the checks below.
        for (auto* child : m_main->getChildren())
        {
            if (auto* section = dynamic_cast<VxAnalysisSection*>(child))
                m_section = section;
            if (auto* strip = dynamic_cast<VxAnalysisControlSection*>(child))
                m_strip = strip;
        }
        ASSERT_NE(m_section, nullptr);
        ASSERT_NE(m_strip, nullptr);
        // The units belong to the application settings and not to a project, so they are
        // remembered here and written back in TearDown.
        withWriteAccess([this](const VX::ProjectHandling::VxProjectDataAccess& access) {
            m_previous_units = access.getApplicationSettings().m_general.m_display_units.get();
        });
    }

    // Goes backwards through SetUp. The units are written while the components still exist, the
    // listener leaves before the main component, and the environment is restored last.
    void TearDown() override
    {
        setDisplayUnits(m_previous_units);
        m_disc_layout.reset();
        // Waits for the pool as well as for the idle state, since jobs of the main component may
        // still be running when the state machine already rests.
        if (m_main != nullptr)
            pumpUntil([this] { return !anyJobLeft() && m_main->isApplicationIdle(); });
        m_main.reset();
        // Tasks still under way may use the components, so they have to end before these are shut
        // down.
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        if (m_previous_audio_device)
            ::setenv("QUORVIN_AUDIO_DEVICE", m_previous_audio_device->c_str(), 1);
        else
            ::unsetenv("QUORVIN_AUDIO_DEVICE");
    }

    static bool pumpUntil(const std::function<bool()>& condition)
    {
        // The limit is generous because it covers the start of the whole application; pumping
        // stops as soon as the condition holds.
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(60));
    }

    // The thumbnail jobs that each return to the resting state starts belong to the main component.
    static bool anyJobLeft()
    {
        auto* pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        // Steps through the group ids as integers, so it relies on StandAlone and LoadProject
        // being the first and last of the groups that matter here. A group added outside this
        // range would not be waited for.
        for (int group = VX::ThreadPool::StandAlone; group <= VX::ThreadPool::LoadProject; ++group)
            if (pool->hasJobGroup(static_cast<VX::ThreadPool::VxJobGroupId>(group)))
                return true;
        return false;
    }

    // Runs the writer with the project data locked for writing. The access object is valid only
    // inside the writer, so nothing taken from it should be kept.
    static void withWriteAccess(const std::function<void(const VX::ProjectHandling::VxProjectDataAccess&)>& writer)
    {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        // The lock is deferred and then tried, so a lock held elsewhere shows up as a failed check
        // and not as a hang. The ASSERT leaves only this function: the writer is skipped, but the
        // calling test carries on.
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
        writer(lock.getAccess());
    }

    template <typename Item, typename Value>
    static void setItem(Item& item, Value value)
    {
        // Writes without notifying anyone. The sections therefore do not see the new value until
        // something else makes them read again, such as a new entry into DiscLayout.
        item.set(value, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::NotSet);
    }

    // Replaces the current side's issues and sets its length and the level filter.
    void putIssues(const std::vector<AnalysisIssueSpec>& specs, VxIssueFilter filter = VxIssueFilter::WarningsAndErrors,
                   int sideSamples = 441000)
    {
        withWriteAccess([&](const VX::ProjectHandling::VxProjectDataAccess& access) {
            auto& side = access.getCurrentSide();
            auto& map = side.getIssueContainer().getIssueMap();
            // Empties the lists but keeps the map's keys. Issues of one parameter are then
            // appended in the order of the specs, which is also the order of the rows.
            for (auto& entry : map)
                entry.second.clear();
            for (const auto& spec : specs)
                map[spec.parameter].push_back(makeAnalysisTestIssue(spec));
            // The default of 441000 samples is ten seconds at 44100 Hz. It is also the furthest
            // position the playhead can be moved to in the double-click test.
            setItem(side.getMetadata().m_audio_sample_count, sideSamples);
            setItem(access.getProjectSettings().m_analysis.m_issue_level_filter, filter);
        });
    }

    void setDisplayUnits(VX::Data::VxDisplayUnits units)
    {
        withWriteAccess([units](const VX::ProjectHandling::VxProjectDataAccess& access) {
            setItem(access.getApplicationSettings().m_general.m_display_units, units);
        });
    }

    void setGroove(bool hasGroove)
    {
        if (hasGroove)
            m_project_state->addFlag(VX::ProjectHandling::VxProjectStateFlag::HasGrooveData);
        else
            m_project_state->removeFlag(VX::ProjectHandling::VxProjectStateFlag::HasGrooveData);
    }

    // Runs the state machine through a side switch back into DiscLayout and delivers what that posts.
    void enterDiscLayout()
    {
        // The state machine usually rests in DiscLayout already, so the current state proves
        // nothing. Only a higher count shows that it was entered again.
        const int before = m_disc_layout->entries;
        VX::StateMachine::sendStateMachineEvent<VxEventSwitchCurrentSide>(0);
        ASSERT_TRUE(pumpUntil([&] { return m_disc_layout->entries > before; }));
        // Entering the state posts further work to the sections. Checks made before it is
        // delivered would see the old rows and counts.
        ASSERT_TRUE(pumpUntil([this] { return m_main->isApplicationIdle(); }));
    }

    // Gap between neighbouring components, taken from the style so that the layout checks follow a
    // change of the style.
    static int smallSpacing()
    {
        return static_cast<int>(InterfaceManager::getTypedInterface<VX::UI::Style::VxIStyle>()->getDimension(
            VX::UI::Style::VxDimensionId::SmallSpacing));
    }

    bool isTicked(VX::UI::VxCommandIdentifier id) { return m_command_handler->getCommand(id)->isTicked(); }

    // Members are destroyed in reverse order, so this scope and the JUCE initialiser are created
    // before the main component and outlive it, even when TearDown did not get to reset it.
    Quorvin::Test::StandaloneApplicationScope m_standalone;

    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    std::optional<std::string> m_previous_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
    VX::Data::VxDisplayUnits m_previous_units = VX::Data::VxDisplayUnits::Metric;
    std::unique_ptr<VX::Main::MainComponent> m_main;
    std::unique_ptr<AnalysisDiscLayoutCounter> m_disc_layout;
    // This and the three pointers below own nothing. The section and the strip are children of
    // m_main and must not be used once it is reset.
    VX::ProjectHandling::VxIProjectState* m_project_state = nullptr;
    VX::UI::VxICommandHandler* m_command_handler = nullptr;
    VxAnalysisSection* m_section = nullptr;
    VxAnalysisControlSection* m_strip = nullptr;
};

// The labels of a row, in the order the row adds them.
struct AnalysisRowLabels
{
    // The indices are the positions of the child components, so a label added in front of these
    // would shift them all. The struct keeps references and must not outlive the row.
    explicit AnalysisRowLabels(VX::UI::VxAnalysisListBoxItem& item)
        : title(label(item, 0)), startCaption(label(item, 1)), durationCaption(label(item, 2)), start(label(item, 3)),
          duration(label(item, 4)), description(label(item, 5))
    {
    }
    static juce::Label& label(VX::UI::VxAnalysisListBoxItem& item, int index)
    {
        return *dynamic_cast<juce::Label*>(item.getChildComponent(index));
    }
    juce::Label& title;
    juce::Label& startCaption;
    juce::Label& durationCaption;
    juce::Label& start;
    juce::Label& duration;
    juce::Label& description;
};
} // namespace

TEST_F(AnalysisSectionsTest, HintSettingsTickAndCountsFollowTheSideAndTheFilter)
{
    const juce::String preHint = "Generate a groove to\nsee analysis results.";
    // The escapes are the UTF-8 bytes of an en dash and a no-break space. The character after the
    // last escape must not be a hex digit, or it would become part of the escape.
    const juce::String postHint = juce::String(juce::CharPointer_UTF8("Everything's looking clean \xe2\x80\x93\xc2\xa0well done!"));
    const juce::String filterHint = "Change Filter settings to see hidden Warnings/Errors.";
    const AnalysisIssueSpec widthWarning{VxAnalysisParameter::Width, VxIssueLevel::Warning, 10, 20, 15, 0.02};
    const AnalysisIssueSpec widthError{VxAnalysisParameter::Width, VxIssueLevel::Error, 30, 40, 35, 0.0};
    const AnalysisIssueSpec landWarning{VxAnalysisParameter::Land, VxIssueLevel::Warning, 50, 60, 55, 0.01};

    struct Case
    {
        const char* name;
        bool groove;
        std::vector<AnalysisIssueSpec> issues;
        VxIssueFilter filter;
        int rows;
        std::optional<juce::String> hint; // empty: hidden
        bool ticked;
        int warnings;
        int errors;
    };
    // Rows hold the issues of the chosen parameter that pass the filter, while the counts ignore
    // the filter: two warnings under ErrorsOnly give 0 rows, a warning count of 2 and the filter
    // hint. The tick stands for any filter other than WarningsAndErrors. Without a groove the
    // first hint stays up even with a row in the list.
    const std::vector<Case> cases{
        {"no groove", false, {}, VxIssueFilter::WarningsAndErrors, 0, preHint, false, 0, 0},
        {"no groove, issues left over", false, {widthWarning}, VxIssueFilter::WarningsAndErrors, 1, preHint, false, 1, 0},
        {"groove without issues of the parameter", true, {landWarning}, VxIssueFilter::WarningsAndErrors, 0, postHint,
         false, 0, 0},
        {"filter on, nothing to hide", true, {}, VxIssueFilter::ErrorsOnly, 0, postHint, true, 0, 0},
        {"errors only, only warnings", true, {widthWarning, widthWarning}, VxIssueFilter::ErrorsOnly, 0, filterHint,
         true, 2, 0},
        {"three errors", true, {widthError, widthError, widthError}, VxIssueFilter::WarningsAndErrors, 3, std::nullopt,
         false, 0, 3},
        {"warnings only shows one of two", true, {widthWarning, widthError}, VxIssueFilter::WarningsOnly, 1,
         std::nullopt, true, 1, 1},
    };

    // Stays on Width for all cases, which is why the Land warning adds neither a row nor a count.
    m_project_state->setAnalysisParameter(VxAnalysisParameter::Width);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Issues, filter and groove flag have to be in place before DiscLayout is entered, because
        // putIssues itself notifies nobody.
        putIssues(c.issues, c.filter);
        setGroove(c.groove);
        enterDiscLayout();

        EXPECT_EQ(m_section->getIssueList().getModel()->getNumRows(), c.rows);
        EXPECT_EQ(m_section->getHintLabel().isVisible(), c.hint.has_value());
        // The text is compared only while the hint is shown; what a hidden label holds is left
        // open.
        if (c.hint)
        {
            EXPECT_EQ(m_section->getHintLabel().getText(), *c.hint);
        }
        EXPECT_EQ(isTicked(VX::UI::ShowAnalysisSettings), c.ticked);
        // A label and its icon appear together and only for a count above zero, so a zero is never
        // written out.
        EXPECT_EQ(m_section->getWarningCountLabel().isVisible(), c.warnings > 0);
        EXPECT_EQ(m_section->getWarningIcon().isVisible(), c.warnings > 0);
        EXPECT_EQ(m_section->getErrorCountLabel().isVisible(), c.errors > 0);
        EXPECT_EQ(m_section->getErrorIcon().isVisible(), c.errors > 0);
        if (c.warnings > 0)
        {
            EXPECT_EQ(m_section->getWarningCountLabel().getText(), juce::String(c.warnings));
        }
        if (c.errors > 0)
        {
            EXPECT_EQ(m_section->getErrorCountLabel().getText(), juce::String(c.errors));
        }
    }

    // The last pair stands right before the settings button, the other left of it: [!] 1 [x] 1 [filter].
    const int m = smallSpacing();
    // Relies on the last case above, which leaves one warning and one error, so that both pairs
    // are visible and laid out.
    const auto button = m_section->getSettingsButton().getBounds();
    const auto errorCount = m_section->getErrorCountLabel().getBounds();
    const auto errorIcon = m_section->getErrorIcon().getBounds();
    const auto warningCount = m_section->getWarningCountLabel().getBounds();
    const auto warningIcon = m_section->getWarningIcon().getBounds();
    EXPECT_EQ(errorCount.getRight() + m, button.getX());
    EXPECT_EQ(errorIcon.getRight() + m, errorCount.getX());
    EXPECT_EQ(warningCount.getRight() + m, errorIcon.getX());
    EXPECT_EQ(warningIcon.getRight() + m, warningCount.getX());
    EXPECT_EQ(errorIcon.getWidth(), 15);

    // Only errors: their pair moves up to the button.
    putIssues({widthError, widthError, widthError});
    // This putIssues call also sets the filter back to WarningsAndErrors, its default.
    enterDiscLayout();
    // With the warnings gone, the error count keeps its place one gap before the button, and no
    // space is reserved for the hidden pair.
    EXPECT_EQ(m_section->getErrorCountLabel().getRight() + m, m_section->getSettingsButton().getX());
    EXPECT_FALSE(m_section->getWarningCountLabel().isVisible());

    // A new analysed parameter reloads the list without any state change.
    putIssues({landWarning, landWarning});
    // The two Land warnings were written silently, so the two rows below can only come from the
    // list reacting to the change from Width to Land.
    m_project_state->setAnalysisParameter(VxAnalysisParameter::Land);
    ASSERT_TRUE(pumpUntil([this] { return m_main->isApplicationIdle(); }));
    EXPECT_EQ(m_section->getIssueList().getModel()->getNumRows(), 2);
    EXPECT_FALSE(m_section->getHintLabel().isVisible());
    EXPECT_EQ(m_section->getWarningCountLabel().getText(), "2");
    setGroove(false);
}

TEST_F(AnalysisSectionsTest, RowsWriteCauseFixAndTimesInTheDisplayUnits)
{
    struct Case
    {
        AnalysisIssueSpec issue;
        bool metric;
        juce::String title;
        juce::String description;
    };
    // Metric lengths are millimetres times 1000: 0.0123 gives 12.3 and 0.0015 gives 1.5
    // micrometres. Imperial ones are divided by 0.0254: 0.0123 gives 0.48, shown as 0.5 mil, and
    // 0.254 gives 10.0 mil. Velocity stays in cm/s even with imperial units. The texts for errors
    // carry no number, so the peak of -0.01 is not printed.
    const std::vector<Case> cases{
        {{VxAnalysisParameter::Width, VxIssueLevel::Warning, 0, 1, 0, 0.0123},
         true,
         "Warning\nGroove Width Limit",
         "Groove width reaches a minimum value of 12.3" + analysisNarrowBlank + analysisMicro
             + "m. Try reducing stereo width for low frequencies."},
        {{VxAnalysisParameter::Width, VxIssueLevel::Warning, 0, 1, 0, 0.0123},
         false,
         "Warning\nGroove Width Limit",
         "Groove width reaches a minimum value of 0.5" + analysisNarrowBlank
             + "mil. Try reducing stereo width for low frequencies."},
        {{VxAnalysisParameter::Width, VxIssueLevel::Error, 0, 1, 0, -0.01},
         true,
         "Error\nZero Groove Width",
         "Groove width falls below zero due to strong out-of-phase modulation. Try reducing stereo width for low "
         "frequencies."},
        {{VxAnalysisParameter::Depth, VxIssueLevel::Warning, 0, 1, 0, 0.254},
         false,
         "Warning\nGroove Depth Limit",
         "Groove depth reaches a peak value of 10.0" + analysisNarrowBlank
             + "mil. Try reducing stereo width for low frequencies."},
        {{VxAnalysisParameter::Land, VxIssueLevel::Error, 0, 1, 0, 0.0},
         true,
         "Error\nGroove Overcut",
         "Land between grooves reaches zero, resulting in an overcut. Try increasing land or reduce groove width."},
        {{VxAnalysisParameter::Land, VxIssueLevel::Warning, 0, 1, 0, 0.0015},
         true,
         "Warning\nInter-Groove Land Limit",
         "Land between grooves reaches a minimum value of 1.5" + analysisNarrowBlank + analysisMicro
             + "m. Try increasing land or reduce groove width."},
        {{VxAnalysisParameter::Velocity, VxIssueLevel::Warning, 0, 1, 0, 41.26},
         false,
         "Warning\nHigh Needle Velocity",
         "Needle velocity reaches a peak value of 41.3" + analysisNarrowBlank
             + "cm/s. Try reducing overall volume or reduce high frequency levels."},
    };

    const double previousRate = VX::Lifecycle::getProjectSampleRate();
    // The rows turn sample positions into times with this rate, so it has to be set before the
    // first setIssue.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    // Restores the rate at the end of the test, also after a failed ASSERT. A previous rate of
    // zero or less means that none was set, so it is cleared instead of being written back.
    struct RateRestorer
    {
        double rate;
        ~RateRestorer()
        {
            if (rate > 0.0)
                VX::Lifecycle::setProjectSampleRate(rate);
            else
                VX::Lifecycle::clearProjectSampleRate();
        }
    } restorer{previousRate};

    // A row on its own, outside any list. It gets a size so that its labels are laid out and the
    // snapshot at the end has an area to draw.
    VX::UI::VxAnalysisListBoxItem item;
    item.setSize(400, 120);
    // Taken once and used for every issue, since setIssue changes the existing labels.
    AnalysisRowLabels labels(item);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title + (c.metric ? " metric" : " imperial"));
        item.setIssue(makeAnalysisTestIssue(c.issue), c.metric);
        EXPECT_EQ(labels.title.getText(), c.title);
        EXPECT_EQ(labels.description.getText(), c.description);
    }

    // A point issue and a one-second stretch, on one reused row in both directions.
    const AnalysisIssueSpec point{VxAnalysisParameter::Width, VxIssueLevel::Warning, 44100, 44101, 44100, 0.01};
    // At 44100 Hz the stretch starts at 88200 / 44100 = 2 s and lasts (132300 - 88200) / 44100 = 1
    // s. The point lies at 44100 / 44100 = 1 s and covers one sample.
    const AnalysisIssueSpec stretch{VxAnalysisParameter::Width, VxIssueLevel::Warning, 88200, 132300, 90000, 0.01};
    const int m = smallSpacing();
    // The second round goes from the point back to the stretch, so the duration labels have to
    // reappear after being hidden and the caption has to grow again.
    for (int round = 0; round < 2; ++round)
    {
        item.setIssue(makeAnalysisTestIssue(stretch), true);
        EXPECT_EQ(labels.startCaption.getText(), "Start");
        EXPECT_EQ(labels.start.getText(), "00:02.000");
        EXPECT_TRUE(labels.duration.isVisible());
        EXPECT_TRUE(labels.durationCaption.isVisible());
        EXPECT_EQ(labels.duration.getText(), "00:01.000");
        EXPECT_EQ(labels.durationCaption.getText(), "Duration");
        EXPECT_EQ(labels.durationCaption.getRight() + m, labels.duration.getX());
        EXPECT_EQ(labels.duration.getY(), labels.start.getBottom());
        EXPECT_EQ(labels.startCaption.getRight() + m, labels.start.getX());
        // Kept to show that the caption is measured anew for each issue: "At" needs less room than
        // "Start", and the time label has to move along with it.
        const int startCaptionWidth = labels.startCaption.getWidth();

        item.setIssue(makeAnalysisTestIssue(point), true);
        EXPECT_EQ(labels.startCaption.getText(), "At");
        EXPECT_EQ(labels.start.getText(), "00:01.000");
        EXPECT_FALSE(labels.duration.isVisible());
        EXPECT_FALSE(labels.durationCaption.isVisible());
        EXPECT_LT(labels.startCaption.getWidth(), startCaptionWidth);
        EXPECT_EQ(labels.startCaption.getRight() + m, labels.start.getX());
    }

    // A row given an issue without a level shows nothing of the issue before.
    item.setIssue(makeAnalysisTestIssue({VxAnalysisParameter::Width, VxIssueLevel::Undefined, 0, 1, 0, 0.01}), true);
    for (auto* label : {&labels.title, &labels.description, &labels.start, &labels.startCaption})
        EXPECT_TRUE(label->getText().isEmpty()) << label->getText();
    // The issue before was a point, which had already hidden the duration; an issue without a
    // level must not bring it back.
    EXPECT_FALSE(labels.duration.isVisible());
    // The pixel at (60, 60) lies inside the 400 by 120 row. An alpha of 0 there means that the row
    // painted nothing at that place.
    const auto image = item.createComponentSnapshot(item.getLocalBounds());
    EXPECT_EQ(image.getPixelAt(60, 60).getAlpha(), 0);
}

TEST_F(AnalysisSectionsTest, DoubleClickAndReturnMoveThePlayheadToThePeakWithinTheSide)
{
    auto* audio = InterfaceManager::getTypedInterface<VxIAudioController>();
    m_project_state->setAnalysisParameter(VxAnalysisParameter::Velocity);
    // The first peak, 1500, lies within the side of 441000 samples, the second, 800000, beyond its
    // end. Start, stop and peak all differ, so the playhead position shows which of them was used.
    putIssues({{VxAnalysisParameter::Velocity, VxIssueLevel::Warning, 100, 2000, 1500, 30.0},
               {VxAnalysisParameter::Velocity, VxIssueLevel::Warning, 5000, 900000, 800000, 31.0}},
              VxIssueFilter::WarningsAndErrors, 441000);
    setGroove(true);
    enterDiscLayout();
    auto& list = m_section->getIssueList();
    // Stops the test before rows are fetched that would not exist.
    ASSERT_EQ(list.getModel()->getNumRows(), 2);

    // A real double click on the first row, through the list's row component.
    auto* row = list.getComponentForRowNumber(0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->getParentComponent(), nullptr);
    // The list hands out the row's content component. Its parent is the list's own row component,
    // which takes mouse events and passes them to the model.
    auto& rowComponent = *row->getParentComponent();
    const auto now = juce::Time::getCurrentTime();
    // The 2 near the end is the number of clicks and the false says that the mouse was not
    // dragged. Both positions are the same point inside the row.
    const juce::MouseEvent doubleClick(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {},
                                       juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &rowComponent,
                                       &rowComponent, now, {10.0f, 10.0f}, now, 2, false);
    rowComponent.mouseDoubleClick(doubleClick);
    // The playhead goes to the peak at 1500 and not to the start of the issue at 100.
    EXPECT_EQ(audio->getPlayheadPosition(), 1500);

    // Return on the selected second row: its peak lies past the side's end.
    list.selectRow(1);
    // True tells that the list used the key. The peak at 800000 is cut to the side's length, so
    // the playhead ends at 441000.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(audio->getPlayheadPosition(), 441000);

    // No row, or a row the list does not have, leaves the playhead where it is.
    for (int outside : {-1, 2, 99})
    {
        // Calls the model directly, because the list itself would not select such rows. With two
        // rows the valid indices are 0 and 1, so 2 is the first one past the end.
        m_section->getListModel().returnKeyPressed(outside);
        EXPECT_EQ(audio->getPlayheadPosition(), 441000) << outside;
    }
    setGroove(false);
}

TEST_F(AnalysisSectionsTest, StripTicksTheProjectStatesParameterAndShowsIndicatorsAfterDiscLayout)
{
    // The strip's initial ticks were delivered while the main component was set up: the tick shows the
    // parameter of the project state, which the legend, the record colouring and the issue list show too.
    const std::vector<std::pair<VxAnalysisParameter, VX::UI::VxCommandIdentifier>> commands{
        {VxAnalysisParameter::Velocity, VX::UI::AnalysisShowStylusVelocity},
        {VxAnalysisParameter::Width, VX::UI::AnalysisShowGrooveWidth},
        {VxAnalysisParameter::Depth, VX::UI::AnalysisShowGrooveDepth},
        {VxAnalysisParameter::Land, VX::UI::AnalysisShowLand}};
    // Checks all four commands, so it also fails when a second one stays ticked.
    auto expectTicked = [&](VxAnalysisParameter shown) {
        for (const auto& [parameter, command] : commands)
            EXPECT_EQ(isTicked(command), parameter == shown) << command;
    };
    EXPECT_EQ(m_project_state->getAnalysisParameter(), VxAnalysisParameter::Width);
    expectTicked(VxAnalysisParameter::Width);
    {
        // The parameter changes before the second strip is built. Building a strip must take over
        // the state's parameter and not push back one of its own, so the ticks have to end up on
        // Land.
        m_project_state->setAnalysisParameter(VxAnalysisParameter::Land);
        const VxAnalysisControlSection another;
        ASSERT_TRUE(pumpUntil([&] { return isTicked(VX::UI::AnalysisShowLand); }));
        ASSERT_TRUE(pumpUntil([this] { return m_main->isApplicationIdle(); }));
        expectTicked(VxAnalysisParameter::Land);
    }

    auto buttons = m_strip->getButtons();
    // One pair per button, warning first and error second, in the strip's order: velocity, width,
    // depth, land. It reads the buttons anew with each call.
    auto indicators = [&buttons] {
        std::vector<std::pair<bool, bool>> flags;
        for (auto* button : buttons)
            flags.emplace_back(button->hasWarningIndicator(), button->hasErrorIndicator());
        return flags;
    };
    using Flags = std::vector<std::pair<bool, bool>>;

    enterDiscLayout();
    EXPECT_EQ(indicators(), (Flags{{false, false}, {false, false}, {false, false}, {false, false}}));

    putIssues({{VxAnalysisParameter::Land, VxIssueLevel::Error, 0, 10, 5, 0.0},
               {VxAnalysisParameter::Land, VxIssueLevel::Error, 20, 30, 25, 0.0}});
    setGroove(true);
    enterDiscLayout();
    // Two errors of one parameter light the same single indicator as one would; the pair only says
    // whether there are any.
    EXPECT_EQ(indicators(), (Flags{{false, false}, {false, false}, {false, false}, {false, true}}));

    putIssues({{VxAnalysisParameter::Velocity, VxIssueLevel::Warning, 0, 10, 5, 30.0},
               {VxAnalysisParameter::Width, VxIssueLevel::Error, 0, 10, 5, 0.0},
               {VxAnalysisParameter::Depth, VxIssueLevel::Warning, 0, 10, 5, 0.2},
               {VxAnalysisParameter::Depth, VxIssueLevel::Error, 0, 10, 5, 0.2}});
    enterDiscLayout();
    // Land is dark again because putIssues emptied its list. Depth has a warning and an error and
    // shows both, as neither hides the other.
    EXPECT_EQ(indicators(), (Flags{{true, false}, {false, true}, {true, true}, {false, false}}));

    // A level the analysis does not give is reported and not counted.
    putIssues({{VxAnalysisParameter::Width, VxIssueLevel::Info, 0, 10, 5, 0.0}});
    {
        // Lives just for this one call, so that failed checks are recorded here and treated as
        // usual everywhere else. Calling updateButtons directly avoids a state change in which
        // other components would read the same issue.
        AnalysisFailedChecks failed;
        m_strip->updateButtons();
        EXPECT_EQ(failed.expressions, (std::vector<std::string>{"!\"Unknown Issue::Level\""}));
    }
    // The update went on after the failed check: the indicators of the issues before are cleared
    // and the Info issue lights none.
    EXPECT_EQ(indicators(), (Flags{{false, false}, {false, false}, {false, false}, {false, false}}));
    setGroove(false);
}

TEST_F(AnalysisSectionsTest, StripButtonsTouchAroundTheCentre)
{
    m_strip->setSize(300, 40);
    std::vector<int> xs;
    for (auto* button : m_strip->getButtons())
    {
        xs.push_back(button->getX());
        EXPECT_EQ(button->getWidth(), 60);
        // Buttons under one parent that share a radio group id switch each other off in JUCE,
        // which keeps a single parameter selected.
        EXPECT_EQ(button->getRadioGroupId(), 30);
    }
    // The positions rise by 60, the width of a button, so each begins exactly where the one before
    // it ends. The last one ends at 225 + 60 = 285, within the strip's 300.
    EXPECT_EQ(xs, (std::vector<int>{45, 105, 165, 225}));
}
