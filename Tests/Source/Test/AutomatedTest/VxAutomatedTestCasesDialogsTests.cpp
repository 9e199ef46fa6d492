// The dialog test cases: the item drivers of the layout-settings sweeps over a plain set of settings, and the
// test cases themselves over the running application (the body on a runner thread, as a test run has it).
#include "AutomatedTestHelperFixture.h"

#include "Components/ProjectData/ProjectSettings/ProjectSettingsTestSupport.h"
#include "Components/ProjectData/ProjectSettings/VxLayoutSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Dialogs.h"
#include "Test/AutomatedTest/TestCases/VxLayoutSettingsSweep.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Utilities/VxTestDialogData_LayoutSettings.h"
#include "UserInterface/Windows/About/VxAboutDialog.h"
#include "UserInterface/Windows/AnalysisSettings/VxAnalysisSettingsDialog.h"
#include "UserInterface/Windows/LayoutSettings/VxLayoutSettingsDialog.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
using VX::Data::ItemId;
using VX::Data::VxLayoutSettings;
using VX::Test::AutomatedTest::VxAutomatedTestCases_Dialogs;
using VX::Test::AutomatedTest::VxLayoutSettingsSweep;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;

// The items in the order of their first assignment, each once per run of assignments.
std::vector<ItemId> sweptItemOrder(const std::vector<ItemId>& assigned)
{
    std::vector<ItemId> order;
    for (const auto id : assigned)
        if (order.empty() || order.back() != id)
            order.push_back(id);
    return order;
}

class LayoutSettingsSweepTest : public Quorvin::Test::ProjectSettingsFixture
{
protected:
    // Edits m_settings in place; every assignment is recorded with the value it left, for a few items.
    VxLayoutSettingsSweep makeSweep()
    {
        return VxLayoutSettingsSweep(
            [this](const VxLayoutSettingsSweep::Edit& edit) {
                edit(m_settings);
                return true;
            },
            [this](ItemId id) {
                m_assigned.push_back(id);
                m_values[id].push_back(currentValue(id));
                return true;
            });
    }

    double currentValue(ItemId id) const
    {
        switch (id)
        {
            case ItemId::InputSensitivity: return m_settings.m_lathe.m_input_sensitivity.get().value();
            case ItemId::MarkerTime: return m_settings.m_groove.m_marker_time.get().value();
            case ItemId::AutoEcho: return m_settings.m_pitch_control.m_auto_echo.get() ? 1.0 : 0.0;
            case ItemId::PitchControlMode:
                return static_cast<double>(m_settings.m_pitch_control.m_pitch_control_mode.get());
            default: return 0.0;
        }
    }

    Quorvin::Test::LogCapture m_log;
    VxLayoutSettings m_settings;
    std::vector<ItemId> m_assigned;
    std::map<ItemId, std::vector<double>> m_values;
};

TEST_F(LayoutSettingsSweepTest, TheSweepsTakeTheirItemsInOrderAndEachKindThroughItsValues)
{
    const auto sensitivityMinimum = m_settings.m_lathe.m_input_sensitivity.getMinimum().value();
    const auto sensitivityMaximum = m_settings.m_lathe.m_input_sensitivity.getMaximum().value();
    ASSERT_LT(sensitivityMinimum, sensitivityMaximum);
    std::vector<double> markerTimes;
    for (const auto& time : m_settings.m_groove.m_marker_time.getPool())
        markerTimes.push_back(time.value());
    auto sweep = makeSweep();

    ASSERT_TRUE(sweep.runSweepOne());
    EXPECT_THAT(sweptItemOrder(m_assigned),
                testing::ElementsAre(ItemId::InputSensitivity, ItemId::VelocityCalibration, ItemId::PeakVelocity,
                                     ItemId::RecordLayout, ItemId::PlaybackSpeed, ItemId::BasicWidth,
                                     ItemId::SecondWidth, ItemId::MinLand, ItemId::MarkerTime, ItemId::MarkerPitch,
                                     ItemId::MarkerSecondWidth, ItemId::AutomationEnabled, ItemId::AutoEcho,
                                     ItemId::MinDepthReduction, ItemId::VerticalOffset, ItemId::LateralOffset,
                                     ItemId::SafetyGroove, ItemId::LeadInSecondWidth, ItemId::LeadOutPitch,
                                     ItemId::LeadOutSecondWidth));
    EXPECT_EQ(m_settings.m_lathe.m_lathe_model.get(), VX::Data::VxLatheModel::VMS80);

    // Ranged: from the lower bound in tenths of the range, never the upper bound.
    const auto& sensitivity = m_values[ItemId::InputSensitivity];
    const double tenth = (sensitivityMaximum - sensitivityMinimum) / 10.0;
    ASSERT_EQ(sensitivity.size(), 10u);
    EXPECT_DOUBLE_EQ(sensitivity.front(), sensitivityMinimum);
    for (std::size_t index = 1; index < sensitivity.size(); ++index)
        EXPECT_NEAR(sensitivity[index] - sensitivity[index - 1], tenth, 1e-9);
    EXPECT_LT(sensitivity.back(), sensitivityMaximum);
    // A pool in its order; a switch off, then on.
    EXPECT_EQ(m_values[ItemId::MarkerTime], markerTimes);
    EXPECT_THAT(m_values[ItemId::AutoEcho], testing::ElementsAre(0.0, 1.0));

    m_assigned.clear();
    m_values.clear();
    ASSERT_TRUE(sweep.runSweepTwo());
    EXPECT_THAT(sweptItemOrder(m_assigned),
                testing::ElementsAre(ItemId::InputSensitivity, ItemId::VelocityCalibration, ItemId::RecordLayout,
                                     ItemId::PlaybackSpeed, ItemId::BasicWidth, ItemId::MinLand, ItemId::MarkerTime,
                                     ItemId::MarkerSecondWidth, ItemId::SafetyGroove, ItemId::MarkerPitch,
                                     ItemId::LeadInPitch, ItemId::LeadInRevolutions, ItemId::MinimumWidth,
                                     ItemId::PitchControlAlgorithm, ItemId::PitchControlMode,
                                     ItemId::MinDepthReduction, ItemId::AutoEcho));
    EXPECT_EQ(m_settings.m_lathe.m_lathe_model.get(), VX::Data::VxLatheModel::VMS70);
    EXPECT_THAT(m_values[ItemId::PitchControlMode], testing::ElementsAre(0.0, 1.0));
}

TEST_F(LayoutSettingsSweepTest, RefusedValuesAndEqualBoundsAssignNothingAndSayNothing)
{
    m_settings.m_lathe.m_lathe_model.setPool({VX::Data::VxLatheModel::VMS70}, VX::Data::VxLatheModel::VMS70);
    m_settings.m_lathe.m_lathe_model.set(VX::Data::VxLatheModel::VMS70, NotificationOptions::None, ChangeOrigin::Setter);
    const auto sensitivity = m_settings.m_lathe.m_input_sensitivity.get();
    m_settings.m_lathe.m_input_sensitivity.setRange(sensitivity, sensitivity);

    ASSERT_TRUE(makeSweep().runSweepOne());

    EXPECT_EQ(m_settings.m_lathe.m_lathe_model.get(), VX::Data::VxLatheModel::VMS70);
    EXPECT_THAT(m_assigned, testing::Not(testing::Contains(ItemId::InputSensitivity)));
    EXPECT_THAT(m_assigned, testing::Not(testing::Contains(ItemId::LatheModel)));
    EXPECT_FALSE(m_assigned.empty());
    EXPECT_FALSE(m_log.contains("Assertion occurred"));
    EXPECT_FALSE(m_log.contains("Error occurred"));
}

TEST_F(LayoutSettingsSweepTest, ASweepEndsWhenItsSettingsAreGoneOrItsStepSaysStop)
{
    // Settings gone after the first five edits (the two lathe items, the sensitivity's bounds, two values).
    int edits = 0;
    int assignments = 0;
    VxLayoutSettingsSweep vanishing(
        [this, &edits](const VxLayoutSettingsSweep::Edit& edit) {
            if (++edits > 5)
                return false;
            edit(m_settings);
            return true;
        },
        [&assignments](ItemId) {
            ++assignments;
            return true;
        });
    EXPECT_FALSE(vanishing.runSweepOne());
    EXPECT_EQ(edits, 6);
    EXPECT_EQ(assignments, 2);

    // The step after the third assignment stops it.
    assignments = 0;
    VxLayoutSettingsSweep stopped(
        [this](const VxLayoutSettingsSweep::Edit& edit) {
            edit(m_settings);
            return true;
        },
        [&assignments](ItemId) { return ++assignments < 3; });
    EXPECT_FALSE(stopped.runSweepTwo());
    EXPECT_EQ(assignments, 3);
}

// The test cases over the running application.
class DialogsTestCasesTest : public Quorvin::Test::AutomatedTestHelperFixture
{
protected:
    // The pre-steps name the status line's test and the commands its step; a process starts without either.
    void TearDown() override
    {
        VX::Test::AutomatedTest::setTestStatusTestName("");
        VX::Test::AutomatedTest::setTestStepStatus("");
        AutomatedTestHelperFixture::TearDown();
    }

    // Notes what the sweeps left in the project before the post-steps start a new project.
    class RecordingDialogsTestCases : public VxAutomatedTestCases_Dialogs
    {
    public:
        void postSteps(const VxSourceLocationInfo& location) override
        {
            // Whatever the test case posted to the message thread has run once this returns.
            VX::Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [] {});
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessRead,
                                                        VX_SOURCE_LOCATION());
            const auto& layout = lock.getAccess().getProjectSettings().m_layout;
            latheModel = layout.m_lathe.m_lathe_model.get();
            leadOutPitch = layout.m_groove.m_lead_out_pitch.get().value();
            leadOutPitchMinimum = layout.m_groove.m_lead_out_pitch.getMinimum().value();
            leadOutPitchMaximum = layout.m_groove.m_lead_out_pitch.getMaximum().value();
            verticalOffset = layout.m_pitch_control.m_vertical_offset.get().value();
            lastVerticalOffset = layout.m_pitch_control.m_vertical_offset.getPool().back().value();
            lock.unlock();
            VxAutomatedTestCases_Dialogs::postSteps(location);
        }

        VX::Data::VxLatheModel latheModel{};
        double leadOutPitch = 0.0;
        double leadOutPitchMinimum = 0.0;
        double leadOutPitchMaximum = 0.0;
        double verticalOffset = 0.0;
        double lastVerticalOffset = 0.0;
    };

    // Counts the announcements of applied layout settings.
    class LayoutAnnouncements
    {
    public:
        LayoutAnnouncements() { VxMessageHandler::registerMessageCallback(this, &LayoutAnnouncements::onLayout); }
        ~LayoutAnnouncements() { VxMessageHandler::unregisterReceiver(this); }
        LayoutAnnouncements(const LayoutAnnouncements&) = delete;
        LayoutAnnouncements& operator=(const LayoutAnnouncements&) = delete;
        int count = 0;

    private:
        void onLayout(const VxMessageLayoutSettingsChanged&) { ++count; }
    };

    // As onRunner, with a longer bound for the sweeps; a runner still busy then is asked to stop the run.
    void onSweepRunner(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::exception_ptr failure;
        std::thread runner([&] {
            try
            {
                work();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!done && std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        const bool finished = done;
        if (!finished)
        {
            VX::Test::AutomatedTest::VxAutomatedTests::setStopRequested(true);
            while (!done)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            VX::Test::AutomatedTest::VxAutomatedTests::setStopRequested(false);
        }
        runner.join();
        EXPECT_TRUE(finished) << "the sweeps did not end in time";
        settle();
        if (failure)
            std::rethrow_exception(failure);
    }

    static juce::DialogWindow* layoutWindow()
    {
        auto* dialog = findDialogContent<VX::UI::VxLayoutSettingsDialog>();
        return windowOf(dialog);
    }

    // The project's lathe model; ComingSoon, which no project holds, while the data are busy.
    static VX::Data::VxLatheModel projectLatheModel()
    {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(VX::ProjectHandling::AccessType::Read))
            return VX::Data::VxLatheModel::ComingSoon;
        return lock.getAccess().getProjectSettings().m_layout.m_lathe.m_lathe_model.get();
    }
};

TEST_F(DialogsTestCasesTest, BothSweepsEndInTheProjectAndTheDialogIsHiddenAfterwards)
{
    switchTestingOn();
    LayoutAnnouncements announcements;
    using Case = void (VxAutomatedTestCases_Dialogs::*)();
    const struct
    {
        const char* name;
        Case testCase;
        bool announced;
    } cases[] = {
        {"from outside, under the write lock", &VxAutomatedTestCases_Dialogs::testLayoutSettingsDialog_SetFromOutside,
         false},
        {"from inside, through the dialog's apply", &VxAutomatedTestCases_Dialogs::testLayoutSettingsDialog_SetFromInside,
         true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        RecordingDialogsTestCases group;
        group.setAssignmentPause(std::chrono::milliseconds(0));
        announcements.count = 0;
        onSweepRunner([&] { (group.*testCase.testCase)(); });

        // The last values of the sweeps: lathe model 1, the lead-out pitch one tenth below its upper bound, the
        // last vertical offset of the pool.
        EXPECT_EQ(group.latheModel, VX::Data::VxLatheModel::VMS70);
        const double tenth = (group.leadOutPitchMaximum - group.leadOutPitchMinimum) / 10.0;
        EXPECT_NEAR(group.leadOutPitch, group.leadOutPitchMaximum - tenth, tenth * 1e-6);
        EXPECT_DOUBLE_EQ(group.verticalOffset, group.lastVerticalOffset);
        // Each apply announces the layout; the outside sweep writes items only.
        if (testCase.announced)
        {
            EXPECT_GT(announcements.count, 100);
        }
        else
        {
            EXPECT_LT(announcements.count, 5);
        }

        // Closed by the request the test case posted; the lock is free again and the new project is there.
        ASSERT_NE(layoutWindow(), nullptr);
        EXPECT_FALSE(layoutWindow()->isVisible());
        EXPECT_EQ(projectLatheModel(), VX::Data::VxLatheModel::VMS80);
    }
}

TEST_F(DialogsTestCasesTest, TheInsideSweepsSkipAnEmptyOrStaleHook)
{
    switchTestingOn();
    m_dialogs->showLayoutSettings(nullptr);
    ASSERT_TRUE(settle());
    auto* dialog = findDialogContent<VX::UI::VxLayoutSettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    auto& hook = VX::Test::Util::VxTestDialogData_LayoutSettings::getInstance();
    ASSERT_EQ(hook.getLayoutSettings(), &dialog->getWorkingCopy());

    // A registration left by settings that belong to no open dialog, then none at all.
    VxLayoutSettings foreign(dialog->getWorkingCopy());
    const auto foreignHash = foreign.getHash();
    std::atomic<int> foreignApplies{0};
    for (const bool stale : {true, false})
    {
        SCOPED_TRACE(stale ? "stale" : "empty");
        if (stale)
            hook.registerDialog(&foreign, [&foreignApplies] { ++foreignApplies; });
        else
            hook.withdraw(&foreign);
        LayoutAnnouncements announcements;
        m_log.clear();
        VxAutomatedTestCases_Dialogs group;
        group.setAssignmentPause(std::chrono::milliseconds(0));
        onRunner([&] { group.testLayoutSettingsDialog_SetFromInside(); });

        EXPECT_TRUE(m_log.contains("No layout settings dialog is registered for the tests: its sweeps are skipped."));
        EXPECT_EQ(foreign.getHash(), foreignHash);
        EXPECT_EQ(foreignApplies.load(), 0);
        // Only the new projects of the pre- and post-steps announce a layout; the dialog holds the project's.
        EXPECT_LE(announcements.count, 2);
        EXPECT_EQ(dialog->getWorkingCopy().m_lathe.m_lathe_model.get(), VX::Data::VxLatheModel::VMS80);
        EXPECT_EQ(projectLatheModel(), VX::Data::VxLatheModel::VMS80);
        EXPECT_FALSE(layoutWindow()->isVisible());
    }
    EXPECT_EQ(hook.getLayoutSettings(), nullptr);
}

TEST_F(DialogsTestCasesTest, EveryDialogOpenedIsClosedAgain)
{
    switchTestingOn();
    struct Counter
    {
        Counter()
        {
            VxMessageHandler::registerMessageCallback(this, &Counter::onPause);
            VxMessageHandler::registerMessageCallback(this, &Counter::onClose);
        }
        ~Counter() { VxMessageHandler::unregisterReceiver(this); }
        void onPause(const VxMessagePauseAllCommands&) { ++pauses; }
        void onClose(const VxMessageCloseDialog& message)
        {
            closes.push_back(static_cast<int>(message.getPayload().getParameter<0>()));
        }
        int pauses = 0;
        std::vector<int> closes;
    } counter;

    VxAutomatedTestCases_Dialogs group;
    onRunner([&] { group.openAndCloseAllDialogs(); });
    ASSERT_TRUE(settle());

    EXPECT_THAT(counter.closes, testing::ElementsAre(0, 1, 3, 4, 5, 2, 6, 7, 7, 7, 8, 9));
    // The save-preset, preset, application-settings, project-info and debug-settings dialogs pause the commands
    // while they are open: all of them were there.
    EXPECT_EQ(counter.pauses, 5);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
    {
        if (auto* window = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(index)))
        {
            EXPECT_FALSE(window->isVisible()) << window->getName();
        }
    }
    // The two settings windows are kept, hidden.
    EXPECT_NE(layoutWindow(), nullptr);
    EXPECT_NE(findDialogContent<VX::UI::VxAnalysisSettingsDialog>(), nullptr);
}
TEST_F(DialogsTestCasesTest, ADialogWhoseWindowDoesNotComeUpOrDoesNotGoFailsTheTestCase)
{
    switchTestingOn();
    VxAutomatedTestCases_Dialogs group;
    // The cases that fail wait the whole window wait out, so they get a short one; the dialog that comes up and
    // goes keeps the usual wait, which a loaded machine may need.
    const auto dialogCode = [&](const VxAutomatedTestCases_Dialogs::OpenFunction& open,
                                std::chrono::milliseconds windowWait) {
        group.setWindowWait(windowWait);
        int code = -1;
        onRunner([&] { code = errorCodeOf([&] { group.openAndCloseAllDialog(VX::UI::VxDialogId::About, open); }); });
        return code;
    };
    constexpr std::chrono::milliseconds waitedOut{300};
    // Opening nothing: no window came up.
    EXPECT_EQ(dialogCode([](VX::UI::VxIDialogs&, juce::Component*) {}, waitedOut), 451);
    // The about dialog comes up and goes.
    EXPECT_EQ(dialogCode([](VX::UI::VxIDialogs& dialogs, juce::Component* parent) { dialogs.showAbout(parent); },
                         VxAutomatedTestCases_Dialogs::defaultWindowWait),
              -1);
    // A window that holds an about dialog but ignores the request to close stays: it did not go.
    auto window = std::make_unique<juce::DocumentWindow>("Stays", juce::Colours::black, 0);
    EXPECT_EQ(dialogCode(
                  [&window](VX::UI::VxIDialogs&, juce::Component*) {
                      window->setContentOwned(new VX::UI::VxAboutDialog(), true);
                      window->addToDesktop();
                      window->setVisible(true);
                  },
                  waitedOut),
              451);
    window.reset();
    settle();
}
} // namespace
