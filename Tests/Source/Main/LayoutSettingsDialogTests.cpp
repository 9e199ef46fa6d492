// The virtual-lathe settings dialog in its persistent window, over the application's real project data, lock,
// project state and project saving.

#include "Main/DialogsFixture.h"

#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Support/ProjectLockHolder.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Main/VxDispatchLoopWake.h"
#include "Support/XWindowTool.h"
#include "Test/Utilities/VxTestDialogData_LayoutSettings.h"
#include "UserInterface/Controls/VxDropdownControl.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"
#include "UserInterface/Controls/VxSegmentedControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Windows/ApplicationSettings/VxDebugSettingsComponent.h"
#include "UserInterface/Windows/LayoutSettings/VxAdvancedRecordControls.h"
#include "UserInterface/Windows/LayoutSettings/VxLayoutSettingsDialog.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Quorvin::Test::DialogsFailedChecks;
using Quorvin::Test::DialogsFixture;
using VX::Data::VxDisplayUnits;
using VX::Data::VxLatheModel;
using VX::Data::VxRecordLayout;
using VX::Data::VxVelocityCalibration;
using VX::ProjectHandling::VxProjectDataAccess;
using VX::UI::VxControlGroup;
using VX::UI::VxLayoutSettingsDialog;
using VX::UI::VxRotaryControlBase;
using VX::UI::VxUserResponse;
using Ostrel::Typewrapper::ChangeOrigin::Setter;
using Ostrel::Typewrapper::NotificationOptions::SendNotification;

const juce::String layoutDialogMicro = juce::String(juce::CharPointer_UTF8("\xc2\xb5m"));

// Types as a user does in the label's own editor: the editor opens, its text is replaced without a
// text-changed message, and hideEditor(false) keeps the text instead of discarding it, which
// commits the value. The ASSERT returns from this helper alone; the calling test goes on.
void typeIntoLayoutLabel(juce::Label& label, const juce::String& text)
{
    label.showEditor();
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText(text, false);
    label.hideEditor(false);
}

// Controls that are no VxBoundControl leave no entry, so a title's position equals its control
// index just as long as no such control comes before it.
std::vector<std::string> layoutGroupTitles(const VxControlGroup& group)
{
    std::vector<std::string> titles;
    for (int index = 0; index < group.getNumControls(); ++index)
        if (auto* control = dynamic_cast<VX::UI::VxBoundControl*>(group.getControl(index)))
            titles.push_back(control->getTitleLabel().getText().toStdString());
    return titles;
}

// Counts the layout-settings announcements that reach the message thread.
class LayoutMessageCounter
{
public:
    // Registration is by this object's address: the destructor has to take it back, and copying is
    // deleted since a copy would unregister an address that was not registered.
    LayoutMessageCounter() { VxMessageHandler::registerMessageCallback(this, &LayoutMessageCounter::onLayout); }
    ~LayoutMessageCounter() { VxMessageHandler::unregisterReceiver(this); }
    LayoutMessageCounter(const LayoutMessageCounter&) = delete;
    LayoutMessageCounter& operator=(const LayoutMessageCounter&) = delete;
    int count = 0;

private:
    void onLayout(const VxMessageLayoutSettingsChanged&) { ++count; }
};

// Drives the real dialog through three places that must be kept apart: the labels and buttons on
// show, the dialog's working copy, and the project's own settings. The type and click helpers act
// on the first, getWorkingCopy reads the second, fromProject and changeProject reach the third.
// Edits post work to the message thread, so a test calls settleAll before it looks at the result.
class LayoutSettingsDialogTest : public DialogsFixture
{
protected:
    void SetUp() override
    {
        DialogsFixture::SetUp();
        m_layout_messages = std::make_unique<LayoutMessageCounter>();
    }

    void TearDown() override
    {
        m_layout_messages.reset();
        // m_dialog is null unless a test showed the dialog. The display units outlive the dialog,
        // so a test that ended in imperial units would otherwise hand them to the next one.
        if (m_dialog != nullptr)
            setDisplayUnits(VxDisplayUnits::Metric);
        DialogsFixture::TearDown();
    }

    // Returns a reference that stays usable after the window is hidden, because hiding keeps the
    // content; the controls inside do not last as long, as a rebuild replaces them.
    VxLayoutSettingsDialog& open()
    {
        m_dialogs->showLayoutSettings(m_main.get());
        settleAll();
        m_dialog = findDialogContent<VxLayoutSettingsDialog>();
        EXPECT_NE(m_dialog, nullptr);
        return *m_dialog;
    }

    juce::DialogWindow& window() { return *windowOf(m_dialog); }

    // Runs what is posted to the message thread so far (the dialog's rebuilds after edits), then settles.
    bool settleAll()
    {
        // Shared, not a local: if pumpUntil gives up, the posted task may still run later and must
        // find the flag alive.
        auto reached = std::make_shared<std::atomic<bool>>(false);
        // AlwaysPost queues the marker even though the caller is on the message thread, so it runs
        // after what was queued before it; run directly it would prove nothing.
        VX::Threading::VxMainThreadTask::callAsync(
            {VX_SOURCE_LOCATION(), VX::Threading::AlwaysPost, [reached] { reached->store(true); }});
        return pumpUntil([reached] { return reached->load(); }) && settle();
    }

    // The index is the row in the group, from 0. Fetch the control again after settleAll instead
    // of keeping the reference: rebuilds make new controls.
    static VxRotaryControlBase& rotary(VxControlGroup& group, int index)
    {
        auto* control = dynamic_cast<VxRotaryControlBase*>(group.getControl(index));
        EXPECT_NE(control, nullptr) << index;
        return *control;
    }

    // The text is read in the unit the row shows at that moment: "60" on a basic width in µm
    // becomes 0.06 mm in the working copy. Look at the copy after the next settleAll.
    static void type(VxControlGroup& group, int index, const juce::String& text)
    {
        typeIntoLayoutLabel(rotary(group, index).getValueLabel(), text);
    }

    // Reads the state off the buttons, and at each call checks that they agree: edited means Apply
    // and Ok enabled and the third button named Cancel, clean means both disabled and the name
    // Close.
    bool isEdited()
    {
        const bool apply = m_dialog->getApplyButton().isEnabled();
        const bool ok = m_dialog->getOkButton().isEnabled();
        const auto closeText = m_dialog->getCloseButton().getButtonText();
        EXPECT_EQ(apply, ok);
        EXPECT_EQ(closeText, apply ? "Cancel" : "Close");
        return apply;
    }

    // Replaces the project's layout settings as a loaded project does, and lets the dialog reload them.
    void changeProject(const std::function<void(VX::Data::VxLayoutSettings&)>& change)
    {
        withWriteAccess([&](const VxProjectDataAccess& access) { change(access.getProjectSettings().m_layout); });
        // Posted after the write access call has returned, then settled, so the dialog has
        // reloaded when this returns. The message also raises the count in m_layout_messages.
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageLayoutSettingsChanged>(
            VX::Data::SettingsChangeOrigin::LayoutSettingsDialog_General));
        settleAll();
    }

    // Read must return by value: its return type becomes a local that is filled during the access
    // and handed out after it, so nothing may point into the project's data. The lambda gets the
    // layout settings alone, not the debug settings.
    template <typename Read>
    static auto fromProject(Read read)
    {
        decltype(read(std::declval<const VX::Data::VxLayoutSettings&>())) value{};
        withWriteAccess([&](const VxProjectDataAccess& access) { value = read(access.getProjectSettings().m_layout); });
        return value;
    }

    VxLayoutSettingsDialog* m_dialog = nullptr;
    std::unique_ptr<LayoutMessageCounter> m_layout_messages;
};

// One dialog is taken through the pages in turn, so each case sets model, calibration, record
// layout, automation and units anew; whatever a case left unset would carry over from the one
// before.
TEST_F(LayoutSettingsDialogTest, TheLatheModelAndTheSettingsChooseGroupsRowsSizeAndButtons)
{
    using Titles = std::vector<std::string>;
    struct PageCase
    {
        const char* name;
        VxLatheModel model;
        VxVelocityCalibration calibration;
        VxRecordLayout layout;
        bool automation;
        VxDisplayUnits units;
        // Height of the dialog and of its window's content alike. The peak velocity row of the
        // custom calibration adds 15: 680 becomes 695, and 630 becomes 645.
        int height;
        Titles groove;
        Titles pitchControl;
        std::vector<std::string> pitchComputers;
        bool debugButton;
        // Basic width and the marker pitch as shown, with their units.
        std::string basicWidth;
        std::string basicWidthUnit;
        std::string markerPitch;
        std::string markerPitchUnit;
    };
    const Titles fullGroove{"Basic Width", "Second Width", "Minimum Land"};
    const Titles compactGroove{"Basic Width", "Minimum Land", "Marker Time", "Second Width", "Safety Groove"};
    const Titles fullPitch{"Automation", "Min Depth Reduction", "Vertical Offset", "Lateral Offset"};
    const auto micro = layoutDialogMicro.toStdString();
    // The two imperial cases hold the same values: 2.00 mil is 50.8 µm and 16 lpi is 25.4 / 16 =
    // 1.5875 mm. The full page shows them in mil and lpi, the compact page stays metric and shows
    // 51 and 1.6.
    const std::vector<PageCase> cases{
        {"VMS80 defaults", VxLatheModel::VMS80, VxVelocityCalibration::DIN, VxRecordLayout::TwelveInch, true,
         VxDisplayUnits::Metric, 680, fullGroove, fullPitch, {"Neumann VSA-80 Control Unit"}, false, "50", micro,
         "1.2", "mm"},
        {"VMS80 custom imperial", VxLatheModel::VMS80, VxVelocityCalibration::Custom, VxRecordLayout::Custom, false,
         VxDisplayUnits::Imperial, 695, fullGroove, {"Automation"}, {"Neumann VSA-80 Control Unit"}, false, "2.00",
         "mil", "16.0", "lpi"},
        {"VMS70", VxLatheModel::VMS70, VxVelocityCalibration::NAB, VxRecordLayout::SevenInch, true,
         VxDisplayUnits::Metric, 630, compactGroove, {"Min Depth Reduction"},
         {"FLoKaSon Pitch98/13/18 [experimental]", "More Coming soon\xe2\x80\xa6"}, false, "50", micro, "1.2", "mm"},
        {"VMS70 custom imperial", VxLatheModel::VMS70, VxVelocityCalibration::Custom, VxRecordLayout::Custom, false,
         VxDisplayUnits::Imperial, 645, compactGroove, {"Min Depth Reduction"},
         {"FLoKaSon Pitch98/13/18 [experimental]", "More Coming soon\xe2\x80\xa6"}, false, "51", micro, "1.6", "mm"},
        {"Kestrane", VxLatheModel::Kestrane, VxVelocityCalibration::DIN, VxRecordLayout::TenInch, true,
         VxDisplayUnits::Metric, 680, fullGroove, fullPitch, {"Kestrane"}, true, "50", micro, "1.2", "mm"},
    };
    auto& dialog = open();
    for (const auto& page : cases)
    {
        SCOPED_TRACE(page.name);
        // Before changeProject, whose reload then builds the controls in the new units.
        setDisplayUnits(page.units);
        changeProject([&page](VX::Data::VxLayoutSettings& layout) {
            layout.m_lathe.m_lathe_model.set(page.model == VxLatheModel::VMS70 ? VxLatheModel::VMS70 : VxLatheModel::VMS80,
                                             SendNotification, Setter);
            layout.m_lathe.m_velocity_calibration.set(page.calibration, SendNotification, Setter);
            layout.m_record.m_record_layout.set(page.layout, SendNotification, Setter);
            layout.m_pitch_control.m_automation_enabled.set(page.automation, SendNotification, Setter);
        });
        if (page.model == VxLatheModel::Kestrane)
        {
            // Not among the models the project offers: only a copy that holds it shows it.
            dialog.getWorkingCopy().m_lathe.m_lathe_model.valueAccessor() = VxLatheModel::Kestrane;
            dialog.updateControls();
        }
        // VMS80 and Kestrane share the full page with separate lead in, marker and lead out
        // groups; VMS70 has the compact one, where a single advanced group takes their place.
        const bool full = page.model != VxLatheModel::VMS70;
        const bool custom = page.calibration == VxVelocityCalibration::Custom;
        EXPECT_EQ(dialog.getBounds().getWidth(), 740);
        EXPECT_EQ(dialog.getHeight(), page.height);
        EXPECT_EQ(window().getContentComponent()->getHeight(), page.height);
        // A reload is no edit, and neither is the model written straight into the copy for
        // Kestrane.
        EXPECT_FALSE(isEdited());

        EXPECT_EQ(layoutGroupTitles(dialog.getLatheGroup()), (Titles{"Lathe Emulation", "Pitch Computer"}));
        auto* computer = dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog.getLatheGroup().getControl(1));
        ASSERT_NE(computer, nullptr);
        std::vector<std::string> entries;
        for (int index = 0; index < computer->getComboBox().getNumItems(); ++index)
            entries.push_back(computer->getComboBox().getItemText(index).toStdString());
        EXPECT_EQ(entries, page.pitchComputers);
        EXPECT_EQ(computer->getComboBox().getText().toStdString(), page.pitchComputers.front());

        EXPECT_EQ(layoutGroupTitles(dialog.getCalibrationGroup()),
                  (custom ? Titles{"Input Sensitivity", "Velocity Calibration", "Peak Velocity"}
                          : Titles{"Input Sensitivity", "Velocity Calibration"}));
        EXPECT_EQ(rotary(dialog.getCalibrationGroup(), 0).getUnitLabel().getText(), "dBFS = 0 dB analog studio level");
        auto* recordLayout = dynamic_cast<VX::UI::VxSegmentedControlBase*>(dialog.getRecordGroup().getControl(0));
        ASSERT_NE(recordLayout, nullptr);
        EXPECT_EQ(recordLayout->getTrailingButton().isVisible(), page.layout == VxRecordLayout::Custom);

        EXPECT_EQ(layoutGroupTitles(dialog.getGrooveGroup()), page.groove);
        EXPECT_EQ(layoutGroupTitles(dialog.getPitchControlGroup()), page.pitchControl);
        EXPECT_EQ(rotary(dialog.getGrooveGroup(), 0).getValueLabel().getText().toStdString(), page.basicWidth);
        EXPECT_EQ(rotary(dialog.getGrooveGroup(), 0).getUnitLabel().getText().toStdString(), page.basicWidthUnit);
        auto& markerPitch = full ? rotary(dialog.getMarkerGroup(), 1) : rotary(dialog.getAdvancedGroup(), 0);
        EXPECT_EQ(markerPitch.getValueLabel().getText().toStdString(), page.markerPitch);
        EXPECT_EQ(markerPitch.getUnitLabel().getText().toStdString(), page.markerPitchUnit);

        EXPECT_TRUE(dialog.getGrooveGroup().isVisible());
        EXPECT_EQ(dialog.getLeadInGroup().isVisible(), full);
        EXPECT_EQ(dialog.getMarkerGroup().isVisible(), full);
        EXPECT_EQ(dialog.getLeadOutGroup().isVisible(), full);
        EXPECT_EQ(dialog.getAdvancedGroup().isVisible(), !full);
        if (full)
        {
            EXPECT_EQ(layoutGroupTitles(dialog.getLeadInGroup()), (Titles{"Safety Groove", "Second Width"}));
            EXPECT_EQ(layoutGroupTitles(dialog.getMarkerGroup()), (Titles{"Duration", "Pitch", "Second Width"}));
            EXPECT_EQ(layoutGroupTitles(dialog.getLeadOutGroup()), (Titles{"Pitch", "Second Width"}));
            EXPECT_EQ(dialog.getMarkerGroup().getX(), dialog.getGrooveGroup().getRight() + 30);
            EXPECT_EQ(dialog.getPitchControlGroup().getX(), dialog.getMarkerGroup().getRight() + 30);
            EXPECT_EQ(dialog.getLeadInGroup().getY(), dialog.getGrooveGroup().getBottom() + 10);
            EXPECT_EQ(dialog.getLeadOutGroup().getY(), dialog.getMarkerGroup().getBottom() + 10);
        }
        else
        {
            EXPECT_EQ(layoutGroupTitles(dialog.getAdvancedGroup()),
                      (Titles{"Marker Pitch", "Lead In Pitch", "Lead In Time"}));
            // On the compact page the gap above the groove group is 12 with and without the peak
            // velocity row; on the full pages it varies, which has a test of its own.
            EXPECT_EQ(dialog.getGrooveGroup().getY(), dialog.getRecordGroup().getBottom() + 12);
            EXPECT_EQ(dialog.getAdvancedGroup().getX(), dialog.getGrooveGroup().getRight() + 30);
            EXPECT_EQ(dialog.getPitchControlGroup().getX(), dialog.getAdvancedGroup().getRight() + 30);
        }
        EXPECT_EQ(dialog.getGrooveGroup().getWidth(), 200);
        EXPECT_EQ(dialog.getPitchControlGroup().getWidth(), 230);
        EXPECT_EQ(dialog.getLatheGroup().getBounds().getTopLeft(), juce::Point<int>(25, 25));
        EXPECT_EQ(dialog.getLatheGroup().getWidth(), 690);

        // 615 + 100 leaves the margin of 25 on the right; height − 50 leaves 25 below a button 25
        // high. Apply and the close button follow to the left with gaps of 5.
        EXPECT_EQ(dialog.getOkButton().getBounds(), juce::Rectangle<int>(615, page.height - 50, 100, 25));
        EXPECT_EQ(dialog.getApplyButton().getRight() + 5, dialog.getOkButton().getX());
        EXPECT_EQ(dialog.getCloseButton().getRight() + 5, dialog.getApplyButton().getX());
        EXPECT_EQ(dialog.getHelpButton().getBounds(), juce::Rectangle<int>(25, page.height - 50, 100, 25));
        EXPECT_EQ(dialog.getDebugSettingsButton().isVisible(), page.debugButton);
        if (page.debugButton)
            EXPECT_EQ(dialog.getDebugSettingsButton().getBounds(), juce::Rectangle<int>(135, page.height - 50, 150, 25));
    }
}

// The depth reduction is a length like the groove widths: the full pages show it in the display units, the
// compact pages in micrometres whatever they are. A typed value is taken in the unit shown.
TEST_F(LayoutSettingsDialogTest, TheMinDepthReductionShowsInTheDisplayUnits)
{
    struct DepthCase
    {
        VxLatheModel model;
        VxDisplayUnits units;
        std::string shown;
        std::string unit;
        juce::String typed;
        double stored;
    };
    const auto micro = layoutDialogMicro.toStdString();
    // 0.01 mm is 10 µm or 0.3937 mil, shown as 0.39. Typed 0.6 mil is 0.01524 mm, and the copy is
    // expected to hold 0.015; the two values typed in µm arrive exactly.
    const DepthCase cases[] = {
        {VxLatheModel::VMS80, VxDisplayUnits::Metric, "10", micro, "5", 0.005},
        {VxLatheModel::VMS80, VxDisplayUnits::Imperial, "0.39", "mil", "0.6", 0.015},
        {VxLatheModel::VMS70, VxDisplayUnits::Imperial, "10", micro, "15", 0.015},
    };
    auto& dialog = open();
    for (const auto& depth : cases)
    {
        SCOPED_TRACE(depth.unit + (depth.model == VxLatheModel::VMS80 ? " VMS80" : " VMS70"));
        setDisplayUnits(depth.units);
        // Each case starts again from 0.01 mm, as the case before typed another value. Automation
        // must be on: a full page without it has no depth reduction row.
        changeProject([&depth](VX::Data::VxLayoutSettings& layout) {
            layout.m_lathe.m_lathe_model.set(depth.model, SendNotification, Setter);
            layout.m_pitch_control.m_automation_enabled.set(true, SendNotification, Setter);
            layout.m_pitch_control.m_min_depth_reduction.set(VX::Util::Units::millimeter_t(0.01), SendNotification,
                                                             Setter);
        });
        auto& group = dialog.getPitchControlGroup();
        // Full pages have the automation switch in row 0 and the depth reduction after it; the
        // compact page has the depth reduction alone.
        const int index = depth.model == VxLatheModel::VMS80 ? 1 : 0;
        ASSERT_EQ(layoutGroupTitles(group).at(static_cast<std::size_t>(index)), "Min Depth Reduction");
        EXPECT_EQ(rotary(group, index).getValueLabel().getText().toStdString(), depth.shown);
        EXPECT_EQ(rotary(group, index).getUnitLabel().getText().toStdString(), depth.unit);

        type(group, index, depth.typed);
        settleAll();
        EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_pitch_control.m_min_depth_reduction.get().value(), depth.stored);
    }
}

TEST_F(LayoutSettingsDialogTest, TheFullPagesSpreadTheSpareHeightAboveTheGrooveGroup)
{
    auto& dialog = open();
    // 2 × ((H − 3 × 25 − 25 − ⌊lathe + 1.3 × calibration + record + groove + lead in⌋) × 0.25), from the heights
    // the groups have at the time.
    const auto expectedGap = [&dialog] {
        const auto stacked = std::floor(dialog.getLatheGroup().getHeight() + 1.3 * dialog.getCalibrationGroup().getHeight() +
                                        dialog.getRecordGroup().getHeight() + dialog.getGrooveGroup().getHeight() +
                                        dialog.getLeadInGroup().getHeight());
        return 2.0 * ((dialog.getHeight() - 100.0 - stacked) * 0.25);
    };
    EXPECT_EQ(dialog.getGrooveGroup().getY() - dialog.getRecordGroup().getBottom(), 12);
    EXPECT_NEAR(dialog.getGrooveGroup().getY() - dialog.getRecordGroup().getBottom(), expectedGap(), 1.0);

    // The peak velocity row makes the calibration group 35 higher; the dialog grows by 15 and the gap shrinks.
    changeProject([](VX::Data::VxLayoutSettings& layout) {
        layout.m_lathe.m_velocity_calibration.set(VxVelocityCalibration::Custom, SendNotification, Setter);
    });
    EXPECT_EQ(dialog.getHeight(), 695);
    EXPECT_NEAR(dialog.getGrooveGroup().getY() - dialog.getRecordGroup().getBottom(), expectedGap(), 1.0);
    // The height grows by 15 and the weighted sum by 1.3 × 35 = 45.5, so the gap loses half of
    // 30.5, about 15: from 12 to about −3. The groove group then starts slightly above the record
    // group's bottom edge, which is expected here.
    EXPECT_LT(dialog.getGrooveGroup().getY() - dialog.getRecordGroup().getBottom(), 0);
}

TEST_F(LayoutSettingsDialogTest, TypedValuesReachTheProjectAndItsSavedSettingsOnlyThroughApply)
{
    m_main->handleCommandProjectNew();
    ASSERT_TRUE(settleAll());
    // The new project may have announced its settings; from here the count stands for what Apply
    // and Ok send.
    m_layout_messages->count = 0;
    auto& dialog = open();
    m_state->addFlag(Quorvin::Test::DialogsFlag::IsSaved);
    type(dialog.getGrooveGroup(), 0, "60");       // basic width, µm
    type(dialog.getMarkerGroup(), 1, "1.5");      // marker pitch, mm
    type(dialog.getCalibrationGroup(), 0, "-6");  // input sensitivity, dB
    settleAll();
    EXPECT_TRUE(isEdited());
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), 0.06);
    // The copy has 0.06 while the project still has its 0.05, and nothing has been announced:
    // typing stays inside the dialog.
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_basic_width.get().value(); }), 0.05);
    EXPECT_EQ(m_layout_messages->count, 0);

    ASSERT_TRUE(click(dialog.getApplyButton()));
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(isEdited());
    // One message for the three changed fields together, not one each.
    EXPECT_EQ(m_layout_messages->count, 1);
    EXPECT_FALSE(m_state->isFlagSet(Quorvin::Test::DialogsFlag::IsSaved));
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_basic_width.get().value(); }), 0.06);
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_marker_pitch.get().value(); }), 1.5);
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_lathe.m_input_sensitivity.get().value(); }),
                     -6.0);
    EXPECT_EQ(rotary(dialog.getGrooveGroup(), 0).getValueLabel().getText(), "60");

    // Ok hides first, then applies.
    type(dialog.getLeadOutGroup(), 0, "8");
    settleAll();
    ASSERT_TRUE(click(dialog.getOkButton()));
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(m_layout_messages->count, 2);
    EXPECT_FALSE(isEdited());
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_lead_out_pitch.get().value(); }), 8.0);

    // saveChoice stands in for the user's answer to the file question and has to be set before the
    // save starts.
    m_user->saveChoice = bundleFile("layout");
    const auto [started, event] = m_main->saveProjectAsync(true);
    ASSERT_TRUE(started);
    // Saving goes on after saveProjectAsync returns, so the file is waited for; if it does not
    // come, the failure message prints the collected log lines.
    ASSERT_TRUE(pumpUntil([this] { return m_user->saveChoice.existsAsFile(); })) << [this] {
        std::string text;
        for (const auto& line : m_log.texts())
            text += line + "\n";
        return text;
    }();
    ASSERT_TRUE(settle());
    // Looks for settings.json by the last part of its path, whatever folder of the archive holds
    // it, and walks the nested objects and lists for the five keys. A key that occurs twice keeps
    // the value met last. The output is sorted by key and floats are rounded to nine places, so
    // the expected text does not depend on the order in the file.
    const juce::String program =
        "import json, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "name = [n for n in z.namelist() if n.split('/')[-1] == 'settings.json'][0]\n"
        "found = {}\n"
        "def walk(node):\n"
        "    if isinstance(node, dict):\n"
        "        for key, value in node.items():\n"
        "            if key in ('BasicWidth', 'MarkerPitch', 'LeadOutPitch', 'InputSensitivity', 'PitchComputer'):\n"
        "                found[key] = value\n"
        "            walk(value)\n"
        "    elif isinstance(node, list):\n"
        "        for value in node: walk(value)\n"
        "walk(json.loads(z.read(name).decode('utf-8')))\n"
        "show = lambda v: round(v, 9) if isinstance(v, float) else v\n"
        "print(' '.join('%s=%s' % (k, show(found[k])) for k in sorted(found)), end='')\n";
    EXPECT_EQ(runPython(program, m_user->saveChoice),
              "BasicWidth=0.06 InputSensitivity=-6.0 LeadOutPitch=8.0 MarkerPitch=1.5 PitchComputer=VMS80");
}

// A pitch is held twice, in millimetres in the working copy and in lines per inch beside it, with
// lpi = 25.4 / mm. Typing into either has to move the other.
TEST_F(LayoutSettingsDialogTest, LinesPerInchAndMillimetresFollowEachOtherWithinTheirRanges)
{
    auto& dialog = open();
    // The metric ranges, 0.8 to 1.6 mm and 3.2 to 9.6 mm, in lines per inch.
    EXPECT_NEAR(dialog.getMarkerPitchLpi().get().value(), 21.1667, 1e-4);
    // The ends swap in the conversion: the widest pitch gives the fewest lines, 25.4 / 1.6 =
    // 15.875, and the narrowest the highest number, 25.4 / 0.8 = 31.75.
    EXPECT_DOUBLE_EQ(dialog.getMarkerPitchLpi().getMinimum().value(), 15.875);
    EXPECT_DOUBLE_EQ(dialog.getMarkerPitchLpi().getMaximum().value(), 31.75);
    EXPECT_NEAR(dialog.getLeadOutPitchLpi().getMinimum().value(), 2.645833, 1e-6);
    EXPECT_DOUBLE_EQ(dialog.getLeadOutPitchLpi().getMaximum().value(), 7.9375);

    // typed is in the units of the case; millimetres and linesPerInch are what both values must
    // hold afterwards. A marker pitch of 25 lpi lies above the imperial range, becomes 18 and so
    // gives 25.4 / 18 = 1.4111 mm.
    struct PitchCase
    {
        VxDisplayUnits units;
        bool leadOut;
        const char* typed;
        double millimetres;
        double linesPerInch;
    };
    // In imperial units the pitches run over whole lines per inch: 14 to 18 and 2 to 6.
    const std::vector<PitchCase> cases{
        {VxDisplayUnits::Imperial, false, "17", 25.4 / 17.0, 17.0},
        {VxDisplayUnits::Imperial, false, "25", 25.4 / 18.0, 18.0}, // above the range: its upper end
        {VxDisplayUnits::Imperial, false, "10", 25.4 / 14.0, 14.0},
        {VxDisplayUnits::Imperial, true, "1", 12.7, 2.0},
        {VxDisplayUnits::Imperial, true, "5", 5.08, 5.0},
        {VxDisplayUnits::Imperial, true, "8", 25.4 / 6.0, 6.0},
        {VxDisplayUnits::Metric, false, "1.6", 1.6, 15.875},
        {VxDisplayUnits::Metric, false, "0.8", 0.8, 31.75},
        {VxDisplayUnits::Metric, true, "9.6", 9.6, 127.0 / 48.0},
        {VxDisplayUnits::Metric, true, "3.2", 3.2, 7.9375},
    };
    for (const auto& pitchCase : cases)
    {
        SCOPED_TRACE(std::string(pitchCase.typed) + (pitchCase.leadOut ? " lead out" : " marker"));
        // Switches when the case needs other units than the dialog has: once to imperial before
        // the first case and once back before the metric ones. The posted message tells the open
        // dialog of the new units, and settleAll lets it rebuild before the text is typed.
        if ((pitchCase.units == VxDisplayUnits::Metric) != dialog.usesMetricUnits())
        {
            setDisplayUnits(pitchCase.units);
            VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageApplicationSettingsChanged>());
            settleAll();
        }
        auto& group = pitchCase.leadOut ? dialog.getLeadOutGroup() : dialog.getMarkerGroup();
        // The marker group has its duration in row 0 and the pitch in row 1; the lead out group
        // begins with the pitch.
        const int row = pitchCase.leadOut ? 0 : 1;
        type(group, row, pitchCase.typed);
        settleAll();
        auto& groove = dialog.getWorkingCopy().m_groove;
        const auto& millimetres = pitchCase.leadOut ? groove.m_lead_out_pitch : groove.m_marker_pitch;
        const auto& lpi = pitchCase.leadOut ? dialog.getLeadOutPitchLpi() : dialog.getMarkerPitchLpi();
        EXPECT_NEAR(millimetres.get().value(), pitchCase.millimetres, 1e-9);
        EXPECT_NEAR(lpi.get().value(), pitchCase.linesPerInch, 1e-9);
        // The lines-per-inch range is always the pitch's own, converted.
        EXPECT_NEAR(lpi.getMinimum().value(), 25.4 / millimetres.getMaximum().value(), 1e-9);
        // Minimum and maximum are crossed because the smaller pitch gives the larger number of
        // lines.
        EXPECT_NEAR(lpi.getMaximum().value(), 25.4 / millimetres.getMinimum().value(), 1e-9);
        EXPECT_EQ(rotary(group, row).getUnitLabel().getText(),
                  pitchCase.units == VxDisplayUnits::Metric ? "mm" : "lpi");
    }
    // What the imperial controls show was measured in lines per inch; the project gets millimetres.
    EXPECT_EQ(rotary(dialog.getMarkerGroup(), 1).getValueLabel().getText(), "0.8");
}

// Clean or edited is decided by comparing the copy's content with a reference, not by remembering
// that something was touched. The test moves that reference by a cancelled close and by a reload.
TEST_F(LayoutSettingsDialogTest, EditsMoveTheDialogBetweenCleanAndEditedAgainstTheLastReference)
{
    auto& dialog = open();
    EXPECT_FALSE(isEdited());
    type(dialog.getGrooveGroup(), 0, "70");
    settleAll();
    EXPECT_TRUE(isEdited());
    type(dialog.getGrooveGroup(), 0, "50");
    settleAll();
    EXPECT_FALSE(isEdited());

    // A drag changes only what is shown; the release tells the dialog.
    auto& knob = rotary(dialog.getGrooveGroup(), 1).getKnob();
    // The second argument tells whether the knob was released; with false the value is still being
    // dragged and the dialog must stay clean.
    knob.m_change_callback(1.0, false);
    settleAll();
    EXPECT_FALSE(isEdited());
    knob.m_change_callback(1.0, true);
    settleAll();
    EXPECT_TRUE(isEdited());
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_second_width.get().value(), 0.12);

    // A cancelled close request makes the copy the reference: its wide second width now counts as clean.
    m_user->applyAnswer = VxUserResponse::Cancel;
    window().closeButtonPressed();
    EXPECT_TRUE(window().isVisible());
    // Moves one field away from the new reference and back again: the dialog ends clean although
    // the second width still differs from the project's.
    type(dialog.getGrooveGroup(), 0, "55");
    settleAll();
    EXPECT_TRUE(isEdited());
    type(dialog.getGrooveGroup(), 0, "50");
    settleAll();
    EXPECT_FALSE(isEdited());

    // Switches and segments count as well; the debug settings do not.
    changeProject([](VX::Data::VxLayoutSettings&) {});
    // The empty change still posts the announcement, so the dialog reloads: the wide second width
    // is gone and the project's values are the reference from here.
    EXPECT_FALSE(isEdited());
    // Two clicks bring the switch back to where it was. It is looked up again for the second
    // click, because the first one rebuilds the controls. triggerClick works asynchronously, hence
    // the settleAll before each check.
    dynamic_cast<VX::UI::VxSwitchControl*>(dialog.getLeadInGroup().getControl(0))->getSwitchButton().triggerClick();
    settleAll();
    EXPECT_TRUE(isEdited());
    dynamic_cast<VX::UI::VxSwitchControl*>(dialog.getLeadInGroup().getControl(0))->getSwitchButton().triggerClick();
    settleAll();
    EXPECT_FALSE(isEdited());
    dialog.getDebugSettings().m_debug_write_groove_fragment.set(true, SendNotification, Setter);
    settleAll();
    EXPECT_FALSE(isEdited());
    window().closeButtonPressed();
    EXPECT_FALSE(window().isVisible());
    // The one prompt is from the cancelled request above; closing a clean dialog hides it without
    // a question.
    EXPECT_EQ(m_user->applyPrompts, 1);
}

// Model and pitch computer are linked in the dialog: choosing the model replaces the list of pitch
// computers and selects one that fits. The project learns of both through Apply.
TEST_F(LayoutSettingsDialogTest, TheLatheModelDrivesThePitchComputerUpToTheProject)
{
    auto& dialog = open();
    auto* model = dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog.getLatheGroup().getControl(0));
    ASSERT_NE(model, nullptr);
    // Index 1 is the compact model. The synchronous notification runs the change handler inside
    // this call; the rebuild it causes comes with settleAll.
    model->getComboBox().setSelectedItemIndex(1, juce::sendNotificationSync); // VMS 66/70
    settleAll();
    EXPECT_EQ(dialog.getHeight(), 630);
    EXPECT_TRUE(isEdited());
    auto* computer = dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog.getLatheGroup().getControl(1));
    EXPECT_EQ(computer->getComboBox().getText(), "FLoKaSon Pitch98/13/18 [experimental]");

    // "More Coming soon…" lasts until the rebuild its own choice causes.
    computer->getComboBox().setSelectedItemIndex(1, juce::sendNotificationSync);
    settleAll();
    // The rebuild replaced the drop-down, so the old pointer must not be used any more.
    computer = dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog.getLatheGroup().getControl(1));
    EXPECT_EQ(computer->getComboBox().getText(), "FLoKaSon Pitch98/13/18 [experimental]");
    EXPECT_EQ(dialog.getPitchComputer().get(), VX::Data::VxPitchComputer::Pitch18);

    ASSERT_TRUE(click(dialog.getApplyButton()));
    EXPECT_EQ(fromProject([](const auto& layout) { return layout.m_lathe.m_lathe_model.get(); }), VxLatheModel::VMS70);
    EXPECT_EQ(fromProject([](const auto& layout) { return layout.m_lathe.m_pitch_computer.get(); }),
              VX::Data::VxPitchComputer::Pitch18);
    // The project's pitch computer keeps the choices it had.
    EXPECT_EQ(fromProject([](const auto& layout) { return layout.m_lathe.m_pitch_computer.getPool().size(); }), 3u);

    // Back to VMS 80: the project follows again.
    model = dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog.getLatheGroup().getControl(0));
    model->getComboBox().setSelectedItemIndex(0, juce::sendNotificationSync);
    settleAll();
    ASSERT_TRUE(click(dialog.getApplyButton()));
    EXPECT_EQ(fromProject([](const auto& layout) { return layout.m_lathe.m_pitch_computer.get(); }),
              VX::Data::VxPitchComputer::VMS80);
    EXPECT_EQ(dialog.getHeight(), 680);
}

// The three answers run one after another on the same dialog, and each leaves its state to the
// next: Cancel keeps the window and the edit, No puts the project's 0.05 back, Yes writes 0.08.
TEST_F(LayoutSettingsDialogTest, ClosingTheWindowWithEditsAsksApplyRevertOrCancel)
{
    struct PromptCase
    {
        const char* name;
        VxUserResponse answer;
        bool visibleAfter;
        double projectWidth;
        double copyWidth;
        bool editedAfter;
    };
    const std::vector<PromptCase> cases{
        {"Cancel", VxUserResponse::Cancel, true, 0.05, 0.08, true},
        {"Revert", VxUserResponse::No, false, 0.05, 0.05, false},
        {"Apply", VxUserResponse::Yes, false, 0.08, 0.08, false},
    };
    auto& dialog = open();
    int prompts = 0;
    for (const auto& promptCase : cases)
    {
        SCOPED_TRACE(promptCase.name);
        m_dialogs->showLayoutSettings(m_main.get());
        // After Cancel the copy already holds 80 and has become the reference, yet the next close
        // request asks again: the question depends on the difference from the project.
        type(dialog.getGrooveGroup(), 0, "80");
        settleAll();
        m_user->applyAnswer = promptCase.answer;
        window().closeButtonPressed();
        settleAll();
        EXPECT_EQ(m_user->applyPrompts, ++prompts);
        EXPECT_EQ(window().isVisible(), promptCase.visibleAfter);
        EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_basic_width.get().value(); }),
                         promptCase.projectWidth);
        EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), promptCase.copyWidth);
        EXPECT_EQ(isEdited(), promptCase.editedAfter);
    }

    // Close discards the edits without a question and hides the window.
    m_dialogs->showLayoutSettings(m_main.get());
    type(dialog.getGrooveGroup(), 0, "90");
    settleAll();
    ASSERT_TRUE(click(dialog.getCloseButton()));
    EXPECT_FALSE(window().isVisible());
    // Close goes back to the project's value, which is 0.08 since the Apply case, not to the 0.05
    // of the start.
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), 0.08);
    EXPECT_FALSE(isEdited());
    EXPECT_EQ(m_user->applyPrompts, prompts);
}

// The close message differs from the Close button: it hides the window, asks nothing and leaves
// the copy as edited, so showing the dialog again brings the 65 back into view.
TEST_F(LayoutSettingsDialogTest, CloseDialogHidesOnlyForItsOwnIdAndKeepsTheEdits)
{
    auto& dialog = open();
    type(dialog.getGrooveGroup(), 0, "65");
    settleAll();
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::WebPage));
    settleAll();
    EXPECT_TRUE(window().isVisible());
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::LayoutSettings));
    settleAll();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(m_user->applyPrompts, 0);
    m_dialogs->showLayoutSettings(m_main.get());
    settleAll();
    EXPECT_EQ(rotary(dialog.getGrooveGroup(), 0).getValueLabel().getText(), "65");
    EXPECT_TRUE(isEdited());
}

// An announced change that finds the data free reloads the whole copy, edited fields included.
TEST_F(LayoutSettingsDialogTest, APresetAppliedWhileOpenDiscardsTheUnappliedEdits)
{
    auto& dialog = open();
    type(dialog.getGrooveGroup(), 0, "95");
    settleAll();
    ASSERT_TRUE(isEdited());
    // As a preset is applied: on another thread, under the write lock, the whole group replaced and announced.
    std::thread preset([] {
        // Starts from the default settings, so its basic width is 50 µm and the second width is
        // the one value that tells the preset apart.
        VX::Data::VxLayoutSettings presetLayout;
        presetLayout.m_groove.m_second_width.set(VX::Util::Units::millimeter_t(0.1), SendNotification, Setter);
        // Held to the end of the thread's function, so assign runs under it.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        const VX::Data::VxNotificationChangeInfo changeInfo(static_cast<VX::Data::NotificationAction>(0x4000));
        lock.getAccess().getProjectSettings().m_layout.assign(presetLayout,
                                                              VX::Data::SettingsChangeOrigin::LayoutSettingsDialog_General);
    });
    preset.join();
    // join does not run messages: the announcement made on the other thread is still to be handled
    // here. 0.1 mm shows as 100.
    ASSERT_TRUE(pumpUntil([&] { return rotary(dialog.getGrooveGroup(), 1).getValueLabel().getText() == "100"; }));
    EXPECT_EQ(rotary(dialog.getGrooveGroup(), 0).getValueLabel().getText(), "50");
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), 0.05);
    EXPECT_FALSE(isEdited());
}

// A writer on another thread blocks reading and writing, a reader blocks writing. Each user action
// that needs the data then gives one notice, changes nothing in the project and leaves the 45 in
// the dialog.
TEST_F(LayoutSettingsDialogTest, ABusyProjectWritesNothingKeepsTheEditsInViewAndTellsTheUser)
{
    auto& dialog = open();
    type(dialog.getGrooveGroup(), 0, "45");
    settleAll();
    {
        // Collects failed checks while it lives; the list must stay empty, since busy data are an
        // expected state here, not a broken assumption.
        DialogsFailedChecks checks;
        Quorvin::Test::whileAnotherThreadWritesTheProject([&] {
            // onClick is called directly, so the handler runs to its end while the other thread
            // holds the project.
            dialog.getApplyButton().onClick();
            EXPECT_TRUE(isEdited());
            EXPECT_TRUE(window().isVisible());
            // Ok hides the window, finds the data busy and shows the window with the edits again.
            dialog.getOkButton().onClick();
            EXPECT_TRUE(window().isVisible());
            // Close cannot reload: nothing happens.
            dialog.getCloseButton().onClick();
            EXPECT_TRUE(window().isVisible());
            EXPECT_EQ(rotary(dialog.getGrooveGroup(), 0).getValueLabel().getText(), "45");
            // The window's close button cannot compare: the window stays with the edits.
            window().closeButtonPressed();
            EXPECT_TRUE(window().isVisible());
        });
        EXPECT_TRUE(checks.expressions.empty());
    }
    // One notice each for Apply, Ok, Close and the window's close button.
    EXPECT_EQ(m_user->busyNotices(), 4);
    settleAll();
    EXPECT_EQ(m_layout_messages->count, 0);
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_basic_width.get().value(); }), 0.05);
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), 0.045);

    // A reader elsewhere lets the prompt compare, but not apply: the window stays open with the edits.
    m_user->applyAnswer = VxUserResponse::Yes;
    {
        DialogsFailedChecks checks;
        {
            // Reading is possible beside this reader, so the dialog can find the difference and
            // ask; the Yes then fails for want of write access. The inner scope ends the hold
            // before the checks after it.
            const Quorvin::Test::ProjectLockHolder reader(VX::ProjectHandling::LockFlags::AccessRead);
            window().closeButtonPressed();
            EXPECT_TRUE(window().isVisible());
        }
        EXPECT_TRUE(checks.expressions.empty());
    }
    EXPECT_EQ(m_user->applyPrompts, 1);
    // The four from before and one for the refused Apply. The prompt count of 1 also shows that
    // the close request under the writer asked nothing.
    EXPECT_EQ(m_user->busyNotices(), 5);
    EXPECT_TRUE(isEdited());
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), 0.045);
}

// A reload that finds the project busy is not an error: it happens once the holder lets go, unless the user has
// edited the copy meanwhile.
TEST_F(LayoutSettingsDialogTest, AReloadThatFindsTheProjectBusyCatchesUpOnceItIsFreeUnlessTheCopyWasEdited)
{
    auto& dialog = open();
    // Changed quietly: only the dialog's own reload may bring the value into view.
    const auto setProjectWidth = [](double millimetres) {
        withWriteAccess([millimetres](const VxProjectDataAccess& access) {
            access.getProjectSettings().m_layout.m_groove.m_basic_width.set(
                VX::Util::Units::millimeter_t(millimetres), Ostrel::Typewrapper::NotificationOptions::None,
                Ostrel::Typewrapper::ChangeOrigin::Setter);
        });
    };
    // The unedited case runs first and leaves 0.06 in the copy; the second case puts 0.07 into the
    // project, so a reload that wrongly went through would be visible against the typed 0.045.
    for (const bool editMeanwhile : {false, true})
    {
        SCOPED_TRACE(editMeanwhile ? "edited meanwhile" : "not edited");
        setProjectWidth(editMeanwhile ? 0.07 : 0.06);
        DialogsFailedChecks checks;
        {
            const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
            // False says that the reload did not happen now; the dialog tries again later by a
            // timer.
            EXPECT_FALSE(dialog.updateSettings());
            if (editMeanwhile)
                type(dialog.getGrooveGroup(), 0, "45");
        }
        const double expected = editMeanwhile ? 0.045 : 0.06;
        if (editMeanwhile)
            // Several rounds of the retry's timer: none may take the edit away.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(
                10 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
        EXPECT_TRUE(pumpUntil(
            [&] { return std::abs(dialog.getWorkingCopy().m_groove.m_basic_width.get().value() - expected) < 1e-9; }));
        settleAll();
        EXPECT_TRUE(checks.expressions.empty());
        EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), expected);
        EXPECT_EQ(rotary(dialog.getGrooveGroup(), 0).getValueLabel().getText(), editMeanwhile ? "45" : "60");
    }
    // A reload that no click asked for stays quiet when it finds the data busy, unlike Apply or
    // Close.
    EXPECT_EQ(m_user->busyNotices(), 0);
}

// A reload that found the data busy while the project's settings changed (a preset applied by a background
// job), and an edit made before the data were free: Apply writes the edited field alone, every other field keeps
// the project's current value instead of returning to the one from before the change.
TEST_F(LayoutSettingsDialogTest, AnEditMadeWhileAReloadWaitsIsWrittenAloneOverTheCurrentSettings)
{
    auto& dialog = open();
    const auto setQuietly = [](const VxProjectDataAccess& access) {
        // One change is in the same group as the field edited later, the other in another group:
        // keeping both shows that Apply merges by field, not by group.
        auto& groove = access.getProjectSettings().m_layout.m_groove;
        groove.m_second_width.set(VX::Util::Units::millimeter_t(0.1), Ostrel::Typewrapper::NotificationOptions::None,
                                  Setter);
        access.getProjectSettings().m_layout.m_record.m_playback_speed.set(
            VX::Data::VxPlaybackSpeed::FourtyFive, Ostrel::Typewrapper::NotificationOptions::None, Setter);
    };
    const double secondWidthBefore = dialog.getWorkingCopy().m_groove.m_second_width.get().value();
    // If the default were 0.1 already, the later checks would prove nothing.
    ASSERT_NE(secondWidthBefore, 0.1);
    {
        DialogsFailedChecks checks;
        {
            const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
            // The holder's change, made under its hold.
            setQuietly(VxProjectDataAccess(VX::ProjectHandling::AccessType::Write));
            // Fails while the writer holds the project, so the copy is still the old one when the
            // 45 is typed into it.
            EXPECT_FALSE(dialog.updateSettings());
            type(dialog.getGrooveGroup(), 0, "45");
        }
        // The hold is over; ten retry intervals give the pending reload time to run and to merge
        // the edit with what it reads.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(
            10 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
        settleAll();
        EXPECT_TRUE(checks.expressions.empty());
    }
    // The view shows the current settings with the edit over them.
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_second_width.get().value(), 0.1);
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), 0.045);
    EXPECT_TRUE(isEdited());

    dialog.getApplyButton().onClick();
    settleAll();
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_basic_width.get().value(); }), 0.045);
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_second_width.get().value(); }), 0.1);
    EXPECT_EQ(fromProject([](const auto& layout) { return layout.m_record.m_playback_speed.get(); }),
              VX::Data::VxPlaybackSpeed::FourtyFive);
    EXPECT_EQ(m_user->busyNotices(), 0);
}

// The same edit applied once the copy is stale because nobody told the dialog: only the edit is written.
TEST_F(LayoutSettingsDialogTest, ApplyWritesOnlyTheEditedFieldsOverSettingsChangedSinceTheCopyWasRead)
{
    auto& dialog = open();
    type(dialog.getGrooveGroup(), 0, "45");
    settleAll();
    // Changed without a notification and without the message changeProject posts, so the dialog's
    // copy keeps the old second width until Apply.
    withWriteAccess([](const VxProjectDataAccess& access) {
        access.getProjectSettings().m_layout.m_groove.m_second_width.set(
            VX::Util::Units::millimeter_t(0.1), Ostrel::Typewrapper::NotificationOptions::None, Setter);
    });
    dialog.getApplyButton().onClick();
    settleAll();
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_basic_width.get().value(); }), 0.045);
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_second_width.get().value(); }), 0.1);
    // Apply also brings the copy up to date with the field it did not write, so the dialog is
    // clean against the project as it is now.
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_second_width.get().value(), 0.1);
    EXPECT_FALSE(isEdited());
}

// Edits made for one project are never applied to another opened meanwhile: Apply says so and the dialog shows
// the project there is now.
TEST_F(LayoutSettingsDialogTest, ApplyAfterAnotherProjectWasOpenedWritesNothingAndShowsTheNewProject)
{
    auto& dialog = open();
    type(dialog.getGrooveGroup(), 0, "45");
    settleAll();
    {
        // The replacement's own announcement is held back, as when it comes after Apply.
        const auto generation = VX::ProjectHandling::VxProjectGeneration::current();
        withWriteAccess([](const VxProjectDataAccess& access) {
            InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>()->projectNew();
            // Marks the new project: 0.1 tells it apart from the default the dialog has on show.
            access.getProjectSettings().m_layout.m_groove.m_second_width.set(
                VX::Util::Units::millimeter_t(0.1), Ostrel::Typewrapper::NotificationOptions::None, Setter);
        });
        // Makes sure that the project counts as replaced; otherwise Apply would rightly write the
        // 45.
        ASSERT_NE(VX::ProjectHandling::VxProjectGeneration::current(), generation);
    }
    const double basicWidthOfNewProject =
        fromProject([](const auto& layout) { return layout.m_groove.m_basic_width.get().value(); });
    dialog.getApplyButton().onClick();
    // Checked before settleAll: the message comes from Apply itself, not from a later
    // announcement.
    EXPECT_EQ(std::count(m_user->titles.begin(), m_user->titles.end(), "Project Changed"), 1);
    settleAll();
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_groove.m_basic_width.get().value(); }),
                     basicWidthOfNewProject);
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_second_width.get().value(), 0.1);
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_basic_width.get().value(), basicWidthOfNewProject);
    EXPECT_FALSE(isEdited());
    EXPECT_TRUE(window().isVisible());
}

// However the project is replaced (a new project, Open, a project handed over, a load from anywhere), the window then
// shows the new project's settings; where it held edits made for the project before, it says once that they were not
// applied.
TEST_F(LayoutSettingsDialogTest, EveryReplacementOfTheProjectShowsItsSettingsAndTellsOnceOfEditsNotApplied)
{
    m_main->handleCommandProjectNew();
    ASSERT_TRUE(settleAll());
    changeProject([](VX::Data::VxLayoutSettings& layout) {
        layout.m_groove.m_second_width.set(VX::Util::Units::millimeter_t(0.1),
                                           Ostrel::Typewrapper::NotificationOptions::None, Setter);
    });
    // The bundle holds second width 0.1, by which the ways that open it are recognised.
    const auto bundle = saveProjectAs("layout");
    auto& dialog = open();
    // Each way of replacing the project runs twice, with an unapplied edit and without one, on the
    // same open dialog.
    for (const auto& way : projectReplacements(bundle))
        for (const bool edited : {true, false})
        {
            SCOPED_TRACE(std::string(way.name) + (edited ? ", edited" : ", not edited"));
            if (edited)
            {
                type(dialog.getGrooveGroup(), 0, "45");
                settleAll();
                ASSERT_TRUE(isEdited());
            }
            // Boxes of earlier rounds stay counted, so the check below uses the difference.
            const int notices = boxesTitled("Project Changed");
            way.replace();
            ASSERT_TRUE(settleAll());
            EXPECT_EQ(boxesTitled("Project Changed") - notices, edited ? 1 : 0);
            EXPECT_EQ(dialog.getWorkingCopy().getHash(), fromProject([](const auto& layout) { return layout.getHash(); }));
            if (way.opensTheBundle)
                EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove.m_second_width.get().value(), 0.1);
            EXPECT_FALSE(isEdited());
            EXPECT_TRUE(window().isVisible());
        }
}

// The custom record window edits the layout copy and the debug settings are a second copy beside
// it; one Apply writes both.
TEST_F(LayoutSettingsDialogTest, TheSubWindowsEditTheWorkingCopiesThatTheNextApplyWrites)
{
    auto& dialog = open();
    changeProject([](VX::Data::VxLayoutSettings& layout) {
        layout.m_record.m_record_layout.set(VxRecordLayout::Custom, SendNotification, Setter);
    });
    // Must follow changeProject, whose reload would overwrite a model written into the copy.
    // Kestrane is what makes the debug settings button show.
    dialog.getWorkingCopy().m_lathe.m_lathe_model.valueAccessor() = VxLatheModel::Kestrane;
    dialog.updateControls();

    // The custom record layout: its edits are the dialog's own.
    auto* recordLayout = dynamic_cast<VX::UI::VxSegmentedControlBase*>(dialog.getRecordGroup().getControl(0));
    ASSERT_NE(recordLayout, nullptr);
    recordLayout->getTrailingButton().triggerClick();
    settleAll();
    auto* record = findDialogContent<VX::UI::VxAdvancedRecordControls>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(windowOf(record)->getName(), "Custom Record Layout");
    auto& diameter = *dynamic_cast<VxRotaryControlBase*>(record->getGroup().getControl(0));
    typeIntoLayoutLabel(diameter.getValueLabel(), "300");
    settleAll();
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_record.m_lead_in_start_diameter.get().value(), 300.0);
    EXPECT_TRUE(isEdited());
    windowOf(record)->exitModalState(1);
    settleAll();

    // The debug settings: applied with the layout, but never fingerprinted.
    ASSERT_TRUE(dialog.getDebugSettingsButton().isVisible());
    ASSERT_TRUE(click(dialog.getDebugSettingsButton()));
    auto* debug = findDialogContent<VX::UI::VxDebugSettingsComponent>();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(windowOf(debug)->getName(), "Debug Settings");
    windowOf(debug)->exitModalState(1);
    settleAll();
    // Does not enable Apply by itself; the diameter edited above does.
    dialog.getDebugSettings().m_debug_bypass_tracing.set(true, SendNotification, Setter);

    ASSERT_TRUE(click(dialog.getApplyButton()));
    EXPECT_DOUBLE_EQ(
        fromProject([](const auto& layout) { return layout.m_record.m_lead_in_start_diameter.get().value(); }), 300.0);
    bool bypass = false;
    withWriteAccess([&](const VxProjectDataAccess& access) {
        bypass = access.getProjectSettings().m_debug.m_debug_bypass_tracing.get();
    });
    EXPECT_TRUE(bypass);
}

// The hook holds a pointer to the working copy of the dialog registered last, and clears it when
// that dialog goes; it does not fall back to an older dialog.
TEST_F(LayoutSettingsDialogTest, TheTestHookReachesTheOpenDialogUntilItIsGone)
{
    auto& hook = VX::Test::Util::VxTestDialogData_LayoutSettings::getInstance();
    auto& dialog = open();
    ASSERT_EQ(hook.getLayoutSettings(), &dialog.getWorkingCopy());
    {
        const VX::Data::VxNotificationChangeInfo scope(
            static_cast<VX::Data::NotificationAction>(VxLayoutSettingsDialog::changeInfo));
        hook.getLayoutSettings()->m_pitch_control.m_min_land.set(VX::Util::Units::millimeter_t(0.02), SendNotification,
                                                         Setter);
    }
    // From another thread the action is posted; the caller does not wait.
    std::thread tester([&hook] { hook.apply(); });
    // Joining blocks the message thread; if apply waited for the dialog, this would hang.
    tester.join();
    ASSERT_TRUE(pumpUntil([this] { return m_layout_messages->count == 1; }));
    settleAll();
    EXPECT_DOUBLE_EQ(fromProject([](const auto& layout) { return layout.m_pitch_control.m_min_land.get().value(); }),
                     0.02);
    EXPECT_FALSE(isEdited());

    // A dialog made later takes the hook over and withdraws it when it goes; the older one's withdrawal then
    // changes nothing.
    {
        auto other = std::make_unique<VxLayoutSettingsDialog>();
        EXPECT_EQ(hook.getLayoutSettings(), &other->getWorkingCopy());
        // Withdrawal names the copy it is for, and a copy that is not the registered one is
        // ignored. Without that check the older dialog's end would cut off the newer one.
        hook.withdraw(&dialog.getWorkingCopy());
        EXPECT_EQ(hook.getLayoutSettings(), &other->getWorkingCopy());
    }
    EXPECT_EQ(hook.getLayoutSettings(), nullptr);
    hook.apply(); // nothing registered: nothing happens
    settleAll();
    EXPECT_EQ(m_layout_messages->count, 1);
}
} // namespace

namespace
{
using Quorvin::Test::holdReturnUntil;
using Quorvin::Test::pumpMessagesUntil;

// A switch of the dialog and the project value it edits.
struct LayoutSwitchCase
{
    const char* name;
    // A pointer to the getter, not the group or the switch: the switch is looked up again after
    // each rebuild. The switch must be control 0 of the group, where switchOf looks.
    VxControlGroup& (VxLayoutSettingsDialog::*group)();
    bool (*stored)(const VX::Data::VxLayoutSettings&);
    // Gives a reference, so that the test can put the old value back through it; the lambdas need
    // their written return type for that, as a deduced one would be a copy.
    VX::Data::VxProjectDataBool& (*item)(VX::Data::VxLayoutSettings&);
};

const LayoutSwitchCase layoutSwitchCases[] = {
    {"Automation", &VxLayoutSettingsDialog::getPitchControlGroup,
     [](const VX::Data::VxLayoutSettings& layout) { return layout.m_pitch_control.m_automation_enabled.get(); },
     [](VX::Data::VxLayoutSettings& layout) -> VX::Data::VxProjectDataBool& {
         return layout.m_pitch_control.m_automation_enabled;
     }},
    {"Safety Groove", &VxLayoutSettingsDialog::getLeadInGroup,
     [](const VX::Data::VxLayoutSettings& layout) { return layout.m_groove.m_safety_groove.get(); },
     [](VX::Data::VxLayoutSettings& layout) -> VX::Data::VxProjectDataBool& { return layout.m_groove.m_safety_groove; }},
};

// The dialog's windows as the X server shows them, keys and clicks sent as a user sends them.
class LayoutSettingsKeysTest : public LayoutSettingsDialogTest
{
protected:
    void SetUp() override
    {
        LayoutSettingsDialogTest::SetUp();
        // As in the application: without it the key's events that a repaint read into Xlib's queue wait for the
        // next input.
        m_wake = std::make_unique<VX::Main::VxDispatchLoopWake>();
    }

    void TearDown() override
    {
        m_wake.reset();
        LayoutSettingsDialogTest::TearDown();
    }

    // Shows the dialog and waits until its window is on the display and has the keyboard focus.
    VxLayoutSettingsDialog& showOnDisplay()
    {
        // settleAll covers the message queue, but the X server maps the window and gives it the
        // focus in its own time, and keys sent before that would go elsewhere.
        m_dialogs->showLayoutSettings(m_main.get());
        settleAll();
        m_dialog = findDialogContent<VxLayoutSettingsDialog>();
        EXPECT_NE(m_dialog, nullptr);
        EXPECT_TRUE(pumpMessagesUntil([this] {
            // The process id and the exact title keep other windows on the display out. isShowing
            // is asked before getPeer, which gives null for a window that is not on the desktop.
            return !Quorvin::Test::findWindow(::getpid(), "^Virtual Lathe Settings$").empty()
                   && window().isShowing() && window().getPeer()->isFocused();
        }, std::chrono::seconds(30)));
        return *m_dialog;
    }

    // Looks at control 0 anew at each call, so call it again after a rebuild instead of keeping
    // its result across one.
    static juce::Button& switchOf(VxControlGroup& group)
    {
        auto* control = dynamic_cast<VX::UI::VxSwitchControl*>(group.getControl(0));
        EXPECT_NE(control, nullptr);
        return control->getSwitchButton();
    }

    static juce::ComboBox& latheModelBox(VxLayoutSettingsDialog& dialog)
    {
        auto* control = dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog.getLatheGroup().getControl(0));
        EXPECT_NE(control, nullptr);
        return control->getComboBox();
    }

    static void clickAsAUser(juce::Component& component)
    {
        // Screen coordinates, because the click goes through the display's pointer: it reaches
        // whatever lies on top at that point. It is handled when the caller next pumps messages.
        const auto centre = component.getScreenBounds().getCentre();
        Quorvin::Test::runTool(Quorvin::Test::xdotoolAt(centre.x, centre.y, {"click", "1"}));
    }

    // The edit's rebuild has run: the dialog is edited, with the focus on the rebuilt switch.
    bool rebuiltWithTheFocusOn(const LayoutSwitchCase& c)
    {
        // switchOf is inside the lambda so that each poll asks the switch there is now; one
        // fetched before would be the switch the rebuild has replaced.
        return pumpMessagesUntil([&] {
            return m_dialog->getOkButton().isEnabled() && switchOf((m_dialog->*c.group)()).hasKeyboardFocus(false);
        }, std::chrono::seconds(30));
    }

    static void pressEscape()
    {
        // xdotool sends press and release together. Waiting until the key counts as up, and then
        // for the queued calls, keeps the reaction to this key from running into the caller's next
        // step.
        Quorvin::Test::runTool({"xdotool", "key", "Escape"});
        EXPECT_TRUE(pumpMessagesUntil([] { return !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::escapeKey); },
                                      std::chrono::seconds(30)));
        EXPECT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    }

    std::unique_ptr<VX::Main::VxDispatchLoopWake> m_wake;
};

// Return after a click on a switch runs Ok with the switch as clicked; the rebuild after the click leaves the
// focus on the switch. From the keyboard alone, Return toggles a switch while there is nothing to apply and runs
// Ok once there is.
TEST_F(LayoutSettingsKeysTest, ReturnAfterASwitchChangedRunsOkAndTheFocusStaysOnTheSwitch)
{
    for (const bool byKeyboard : {false, true})
    {
        for (const auto& c : layoutSwitchCases)
        {
            SCOPED_TRACE(std::string(c.name) + (byKeyboard ? " by keyboard" : " by click"));
            const bool before = fromProject(c.stored);
            auto& dialog = showOnDisplay();
            ASSERT_FALSE(isEdited());
            auto& flipped = switchOf((dialog.*c.group)());
            if (byKeyboard)
            {
                flipped.grabKeyboardFocus();
                ASSERT_TRUE(pumpMessagesUntil([&] { return flipped.hasKeyboardFocus(false); }));
                // Ok is still disabled, so this Return goes to the focused switch. Holding ends
                // when Ok is enabled; from then on Return means Ok.
                EXPECT_TRUE(holdReturnUntil([&] { return dialog.getOkButton().isEnabled(); }));
            }
            else
                clickAsAUser(flipped);
            // The rebuild has replaced the switch, so flipped must not be used from here on.
            ASSERT_TRUE(rebuiltWithTheFocusOn(c));
            // One flip, no more: a Return that acted twice would have brought the old value back.
            EXPECT_EQ(c.stored(dialog.getWorkingCopy()), !before);

            EXPECT_TRUE(holdReturnUntil([this] { return !window().isVisible(); }));
            EXPECT_FALSE(window().isVisible());
            EXPECT_EQ(fromProject(c.stored), !before);
            // Puts the old value back and reloads the dialog, so the next round starts clean.
            changeProject([&](VX::Data::VxLayoutSettings& layout) { c.item(layout).set(before, SendNotification, Setter); });
        }
    }
}

// Escape discards the dialog's edits wherever the focus is: on the switch just clicked, or in a drop-down whose
// list Return opened (the list's Escape closes only the list, the next Escape the dialog).
TEST_F(LayoutSettingsKeysTest, EscapeDiscardsTheEditsWhereverTheFocusIs)
{
    const auto& c = layoutSwitchCases[0];
    for (const bool inOpenList : {false, true})
    {
        SCOPED_TRACE(inOpenList ? "in the open list of a drop-down" : "on the switch");
        const bool before = fromProject(c.stored);
        auto& dialog = showOnDisplay();
        clickAsAUser(switchOf((dialog.*c.group)()));
        ASSERT_TRUE(rebuiltWithTheFocusOn(c));
        if (inOpenList)
        {
            auto& box = latheModelBox(dialog);
            box.grabKeyboardFocus();
            ASSERT_TRUE(pumpMessagesUntil([&] { return box.hasKeyboardFocus(false); }));
            // The list shows a moment after Return: Escape is for the list once it is the modal window.
            EXPECT_TRUE(holdReturnUntil(
                [&] { return box.isPopupActive() && juce::Component::getCurrentlyModalComponent() != nullptr; }));
            pressEscape();
            // The list goes once the menu's own window has handled the key, which may follow the key's release.
            EXPECT_TRUE(pumpMessagesUntil([&] { return !box.isPopupActive(); }, std::chrono::seconds(30)));
            // The first Escape was used up by the list: the window is still there, the edit too,
            // and the project is untouched.
            EXPECT_TRUE(window().isVisible());
            EXPECT_TRUE(isEdited());
            EXPECT_EQ(fromProject(c.stored), before);
        }
        pressEscape();
        EXPECT_TRUE(pumpMessagesUntil([this] { return !window().isVisible(); }, std::chrono::seconds(30)));
        EXPECT_EQ(fromProject(c.stored), before);
        EXPECT_EQ(c.stored(dialog.getWorkingCopy()), before);
        // Escape works like the Close button, discarding without a question, and not like the
        // window's own close button, which asks.
        EXPECT_EQ(m_user->applyPrompts, 0);
    }
}

// Opened from a key, the dialog takes keys without a click: the focus is on its first control, and Tab and Shift+Tab
// move it through the controls.
TEST_F(LayoutSettingsKeysTest, TheFocusStartsOnTheFirstControlAndTabMovesItOn)
{
    // The second opening reuses the window hidden by the first, and the focus has to start on the
    // first control there as well.
    for (int opening = 1; opening <= 2; ++opening)
    {
        SCOPED_TRACE(opening);
        auto& dialog = showOnDisplay();
        auto& first = latheModelBox(dialog);
        ASSERT_TRUE(pumpMessagesUntil([&] { return first.hasKeyboardFocus(false); }, std::chrono::seconds(30)));

        // The two names are two strokes, Ctrl by itself and then Tab; joined by a plus sign, as in
        // shift+Tab below, they would be one.
        Quorvin::Test::runTool({"xdotool", "key", "ctrl", "Tab"});
        EXPECT_TRUE(pumpMessagesUntil([&] {
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr && focused != &first && dialog.isParentOf(focused);
        }, std::chrono::seconds(30)));
        Quorvin::Test::runTool({"xdotool", "key", "ctrl", "shift+Tab"});
        EXPECT_TRUE(pumpMessagesUntil([&] { return first.hasKeyboardFocus(false); }, std::chrono::seconds(30)));
        // Nothing was edited, so Escape hides the window; pressEscape has run the queued calls,
        // hence no further wait.
        pressEscape();
        EXPECT_FALSE(window().isVisible());
    }
}
} // namespace
