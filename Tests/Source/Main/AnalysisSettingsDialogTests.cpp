// The analysis settings dialog in its persistent window, over the application's real project data, lock and
// project state.

#include "Main/DialogsFixture.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "UserInterface/Controls/VxDropdownControl.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"
#include "UserInterface/Windows/AnalysisSettings/VxAnalysisSettingsDialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::DialogsFailedChecks;
using Quorvin::Test::DialogsFixture;
using VX::UI::VxAnalysisSettingsDialog;
using VX::UI::VxRotaryControlBase;
using VX::UI::VxUserResponse;

// The bytes C2 B5 are the micro sign in UTF-8, and juce::CharPointer_UTF8 tells juce::String so; a
// plain char pointer would be taken for ASCII. The label checks compare against this exact string.
const juce::String analysisDialogMicro = juce::String(juce::CharPointer_UTF8("\xc2\xb5m"));

// Indices into the dialog's threshold group, handed to getControl() through row(). They have to
// follow the order of the group's controls, which is also the order of UnitCase::values below.
enum AnalysisThresholdRow
{
    VelocityRow = 0,
    WidthRow = 1,
    DepthRow = 2,
    LandRow = 3
};

// Edits a label the way a user does, through its inline editor, so that the label's own change
// handling runs. Setting the label's text directly would skip that path.
void typeIntoAnalysisLabel(juce::Label& label, const juce::String& text)
{
    label.showEditor();
    // A failed ASSERT returns from this helper only; the calling test goes on. The check has to
    // come after showEditor(), which creates the editor, and before the editor is used.
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText(text, false);
    // false means that the editor's content is not discarded: closing the editor commits the text
    // to the label. With true the typed text would be lost.
    label.hideEditor(false);
}

// Wraps one dialog that outlives its window being hidden. open() has to run first: window(),
// row(), type() and isEdited() all go through the pointer it stores.
class AnalysisSettingsDialogTest : public DialogsFixture
{
protected:
    // Runs after a failed ASSERT too, so units left at Imperial by a test that stopped halfway are
    // put back to Metric. The base class comes last because the setter still needs the fixture.
    void TearDown() override
    {
        if (m_dialog != nullptr)
            setDisplayUnits(VX::Data::VxDisplayUnits::Metric);
        DialogsFixture::TearDown();
    }

    // Shows the window, lets pending work finish and then looks the content up. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    VxAnalysisSettingsDialog& open()
    {
        m_dialogs->showAnalysisSettings(m_main.get());
        settle();
        m_dialog = findDialogContent<VxAnalysisSettingsDialog>();
        EXPECT_NE(m_dialog, nullptr);
        return *m_dialog;
    }

    juce::DialogWindow& window() { return *windowOf(m_dialog); }

    // The group hands out its controls by a base type, so the cast is what gives access to the
    // value label, unit label and knob. The index has to be one of AnalysisThresholdRow.
    VxRotaryControlBase& row(int index)
    {
        return *dynamic_cast<VxRotaryControlBase*>(m_dialog->getThresholdGroup().getControl(index));
    }

    void type(int index, const juce::String& text) { typeIntoAnalysisLabel(row(index).getValueLabel(), text); }

    // Reads the edited state off the buttons, as a user sees it, not off the data. Each call also
    // checks that the three buttons agree: Apply and Ok are enabled together, and the third reads
    // "Cancel" exactly when there is something to cancel.
    bool isEdited()
    {
        const bool apply = m_dialog->getApplyButton().isEnabled();
        const bool ok = m_dialog->getOkButton().isEnabled();
        const auto closeText = m_dialog->getCloseButton().getButtonText();
        EXPECT_EQ(apply, ok);
        EXPECT_EQ(closeText, apply ? "Cancel" : "Close");
        return apply;
    }

    // Reads a threshold from the project itself, as opposed to the dialog's working copy. The
    // member pointer selects the item, so one helper serves all of them. The result is in
    // millimetres: a label of 25 µm corresponds to 0.025 here.
    static double projectMillimetres(VX::Data::VxProjectDataMillimeterRange VX::Data::VxAnalysisSettings::*item)
    {
        double value = 0.0;
        withWriteAccess([&](const VX::ProjectHandling::VxProjectDataAccess& access) {
            // The parentheses around the .* expression are required, because the call to get()
            // would otherwise bind before the member pointer is applied.
            value = ((access.getProjectSettings().m_analysis).*item).get().value();
        });
        return value;
    }

    // Null until open() has run, which TearDown() uses to tell whether a dialog was shown. The
    // fixture never deletes it through this pointer.
    VxAnalysisSettingsDialog* m_dialog = nullptr;
};

TEST_F(AnalysisSettingsDialogTest, ShowsTheDefaultsInEitherUnitSystemAndSizesItsContent)
{
    auto& dialog = open();
    ASSERT_TRUE(window().isVisible());
    EXPECT_EQ(dialog.getWidth(), 400);
    EXPECT_EQ(dialog.getHeight(), 375);
    // With the size of 400 by 375 this leaves a margin of 20 on both sides: 280 + 100 = 380 and
    // 330 + 25 = 355. The next two checks walk left from here, with gaps of 5 between the buttons.
    EXPECT_EQ(dialog.getOkButton().getBounds(), juce::Rectangle<int>(280, 330, 100, 25));
    EXPECT_EQ(dialog.getApplyButton().getRight() + 5, dialog.getOkButton().getX());
    EXPECT_EQ(dialog.getCloseButton().getRight() + 5, dialog.getApplyButton().getX());
    EXPECT_FALSE(isEdited());
    auto* sorting = dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog.getFilterGroup().getControl(0));
    auto* levels = dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog.getFilterGroup().getControl(1));
    ASSERT_NE(sorting, nullptr);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(sorting->getComboBox().getText(), "Timestamp");
    EXPECT_EQ(levels->getComboBox().getText(), "Warnings and Errors");

    // What the four threshold rows show under one unit system. valueWidth is the width of the
    // value label, which grows from 30 to 35 for the longer imperial texts.
    struct UnitCase
    {
        VX::Data::VxDisplayUnits units;
        std::vector<juce::String> values;
        juce::String lengthUnit;
        int valueWidth;
    };
    // The imperial texts are not conversions of the metric ones: 75 µm would be about 2.95 mil,
    // but 2.50 is expected. Each unit system has its own defaults, and the velocity is 10 in both.
    const std::vector<UnitCase> cases{
        {VX::Data::VxDisplayUnits::Metric, {"10", "25", "75", "10"}, analysisDialogMicro, 30},
        {VX::Data::VxDisplayUnits::Imperial, {"10", "1.00", "2.50", "0.40"}, "mil", 35},
        // Switching back loses nothing.
        {VX::Data::VxDisplayUnits::Metric, {"10", "25", "75", "10"}, analysisDialogMicro, 30},
    };
    for (const auto& unitCase : cases)
    {
        SCOPED_TRACE(unitCase.lengthUnit.toStdString());
        setDisplayUnits(unitCase.units);
        // The message is queued, not delivered, by this call. settle() has to run before the
        // labels are read, or they would still show the previous units.
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageApplicationSettingsChanged>());
        settle();
        EXPECT_EQ(dialog.usesMetricUnits(), unitCase.units == VX::Data::VxDisplayUnits::Metric);
        // An ASSERT, because the loop below dereferences a control for each of the four indices.
        ASSERT_EQ(dialog.getThresholdGroup().getNumControls(), 4);
        for (int index = 0; index < 4; ++index)
        {
            EXPECT_EQ(row(index).getValueLabel().getText(), unitCase.values[static_cast<std::size_t>(index)]) << index;
            EXPECT_EQ(row(index).getValueLabel().getWidth(), unitCase.valueWidth) << index;
            // The velocity row keeps cm/s in both unit systems; only the three lengths change
            // their unit.
            EXPECT_EQ(row(index).getUnitLabel().getText(), index == VelocityRow ? "cm/s" : unitCase.lengthUnit)
                << index;
        }
        // A change of units alone must not count as an edit, although it changes the displayed
        // values, and it must not resize the dialog either.
        EXPECT_FALSE(isEdited());
        EXPECT_EQ(dialog.getHeight(), 375);
    }
}

TEST_F(AnalysisSettingsDialogTest, TypedValuesAndKnobGesturesMoveTheDialogBetweenCleanAndEdited)
{
    auto& dialog = open();
    // A reference into the working copy, so each later read sees what the dialog last stored
    // there.
    auto& width = dialog.getWorkingCopy().m_groove_width_warning_threshold;

    // 1000 µm lies above the row's range and is limited to its upper end, 50 µm, which is 0.05 in
    // the copy's millimetres. The label is rewritten to the value actually stored.
    type(WidthRow, "1000");
    EXPECT_DOUBLE_EQ(width.get().value(), 0.05);
    EXPECT_EQ(row(WidthRow).getValueLabel().getText(), "50");
    EXPECT_TRUE(isEdited());
    // The typed value has reached the working copy only; the project keeps 0.025 until Apply or
    // Ok.
    EXPECT_DOUBLE_EQ(projectMillimetres(&VX::Data::VxAnalysisSettings::m_groove_width_warning_threshold), 0.025);

    // Text without a number is taken as 0, not refused. That is within the range of this row and
    // differs from the project's 25, so the dialog counts as edited.
    type(WidthRow, "abc");
    EXPECT_DOUBLE_EQ(width.get().value(), 0.0);
    EXPECT_EQ(row(WidthRow).getValueLabel().getText(), "0");
    EXPECT_TRUE(isEdited());

    // Back at the project's value: clean again.
    type(WidthRow, "25");
    // The state follows from comparing values, not from remembering that something was typed:
    // typing the project's own value again is enough to disable Apply.
    EXPECT_FALSE(isEdited());

    // A drag changes the value label only; the release of the knob tells the dialog.
    auto& knob = row(DepthRow).getKnob();
    const auto before = row(DepthRow).getValueLabel().getText();
    // The first argument is the knob's position from 0 to 1, the second says whether the gesture
    // has ended. On the range 50 to 200 the position 0.9 stands for 50 + 0.9 * 150 = 185 µm, so
    // the label has to move away from 75.
    knob.m_change_callback(0.9, false);
    EXPECT_NE(row(DepthRow).getValueLabel().getText(), before);
    EXPECT_FALSE(isEdited());
    // The same position again, now with the gesture ended: only the flag differs from the call
    // above, so the flag is what makes the dialog edited.
    knob.m_change_callback(0.9, true);
    EXPECT_TRUE(isEdited());
    knob.m_change_callback(1.0 / 6.0, true); // 75 µm of 50 … 200
    EXPECT_FALSE(isEdited());
}

TEST_F(AnalysisSettingsDialogTest, ApplyAndOkWriteTheCopyIntoTheProjectAndMakeItUnsaved)
{
    auto& dialog = open();
    // Set by hand so that the check after Apply can see it cleared. Without this line the flag
    // might be unset from the start and the check would prove nothing.
    m_state->addFlag(Quorvin::Test::DialogsFlag::IsSaved);

    type(WidthRow, "40");
    ASSERT_TRUE(click(dialog.getApplyButton()));
    EXPECT_DOUBLE_EQ(projectMillimetres(&VX::Data::VxAnalysisSettings::m_groove_width_warning_threshold), 0.04);
    // The counter runs on through the whole test: Apply brings it to 1 and Ok, further down, to 2,
    // so each button announces its write once.
    EXPECT_EQ(m_counter->analysisSettingsChanged, 1);
    EXPECT_FALSE(m_state->isFlagSet(Quorvin::Test::DialogsFlag::IsSaved));
    EXPECT_TRUE(window().isVisible());
    // After Apply the copy and the project hold the same 0.04, so the dialog is clean again while
    // its window stays open.
    EXPECT_FALSE(isEdited());
    EXPECT_EQ(row(WidthRow).getValueLabel().getText(), "40");

    type(DepthRow, "100");
    // Ok writes like Apply and hides the window as well. The dialog object survives that, which is
    // why its buttons can still be read below.
    ASSERT_TRUE(click(dialog.getOkButton()));
    EXPECT_FALSE(window().isVisible());
    EXPECT_DOUBLE_EQ(projectMillimetres(&VX::Data::VxAnalysisSettings::m_groove_depth_warning_threshold), 0.1);
    EXPECT_EQ(m_counter->analysisSettingsChanged, 2);
    EXPECT_FALSE(isEdited());
}

TEST_F(AnalysisSettingsDialogTest, ClosingTheWindowWithEditsAsksApplyRevertOrCancel)
{
    // One answer to the prompt and the state it must leave behind. projectWidth and copyWidth are
    // millimetres: the first is read from the project, the second from the dialog's working copy.
    struct PromptCase
    {
        const char* name;
        VxUserResponse answer;
        bool visibleAfter;
        double projectWidth;
        double copyWidth;
        bool editedAfter;
    };
    // The order matters. Cancel and Revert leave the project at 0.025, so typing 30 is an edit in
    // each round. Apply has to be last: it moves the project to 0.03, after which typing 30 would
    // no longer be an edit and no prompt would appear.
    const std::vector<PromptCase> cases{
        {"Cancel", VxUserResponse::Cancel, true, 0.025, 0.03, true},
        {"Revert", VxUserResponse::No, false, 0.025, 0.025, false},
        {"Apply", VxUserResponse::Yes, false, 0.03, 0.03, false},
    };
    auto& dialog = open();
    int prompts = 0;
    for (const auto& promptCase : cases)
    {
        SCOPED_TRACE(promptCase.name);
        // Needed after Revert, which hid the window. After Cancel the window is still visible with
        // its edit, and this call must leave it usable.
        m_dialogs->showAnalysisSettings(m_main.get());
        type(WidthRow, "30");
        // The answer has to be in place before the close button is pressed, because the prompt is
        // answered from it.
        m_user->applyAnswer = promptCase.answer;
        window().closeButtonPressed();
        settle();
        // The increment is part of the check: exactly one prompt is expected per round, so the
        // total is 3 after the loop.
        EXPECT_EQ(m_user->applyPrompts, ++prompts);
        EXPECT_EQ(window().isVisible(), promptCase.visibleAfter);
        EXPECT_DOUBLE_EQ(projectMillimetres(&VX::Data::VxAnalysisSettings::m_groove_width_warning_threshold),
                         promptCase.projectWidth);
        EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove_width_warning_threshold.get().value(), promptCase.copyWidth);
        EXPECT_EQ(isEdited(), promptCase.editedAfter);
    }

    // Without edits the window closes without a question; Close discards edits without one.
    m_dialogs->showAnalysisSettings(m_main.get());
    // The last round applied 0.03, so the copy equals the project here and closing has nothing to
    // ask about.
    window().closeButtonPressed();
    EXPECT_FALSE(window().isVisible());
    m_dialogs->showAnalysisSettings(m_main.get());
    type(LandRow, "50");
    click(dialog.getCloseButton());
    EXPECT_FALSE(window().isVisible());
    // The typed 50 µm is gone and the copy is back at the project's 10 µm. The prompt count below
    // has not moved since the loop, so neither way of closing asked.
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_land_width_warning_threshold.get().value(), 0.01);
    EXPECT_EQ(m_user->applyPrompts, prompts);
}

TEST_F(AnalysisSettingsDialogTest, CloseDialogHidesOnlyForItsOwnIdAndKeepsTheEdits)
{
    open();
    type(WidthRow, "35");
    // A close message for another dialog goes through the same queue and must leave this window
    // visible.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::LayoutSettings));
    settle();
    EXPECT_TRUE(window().isVisible());
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::AnalysisSettings));
    settle();
    EXPECT_FALSE(window().isVisible());
    // Closing by message skips the prompt even though there is an unapplied edit. The edit is kept
    // instead of being applied or reverted.
    EXPECT_EQ(m_user->applyPrompts, 0);
    // Showing the window again must not reload the copy from the project, or the typed 35 would be
    // replaced by 25.
    m_dialogs->showAnalysisSettings(m_main.get());
    settle();
    EXPECT_EQ(row(WidthRow).getValueLabel().getText(), "35");
    EXPECT_TRUE(isEdited());
}

TEST_F(AnalysisSettingsDialogTest, APresetChangeOnAnotherThreadReplacesTheCopyAndItsUnappliedEdits)
{
    auto& dialog = open();
    type(LandRow, "60");
    // The change is made on its own thread, so it reaches the dialog from outside the message
    // thread. The lock is declared first and so released last, after changeInfo is destroyed;
    // changeInfo is not passed to set() but is alive while set() runs.
    std::thread preset([] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        const VX::Data::VxNotificationChangeInfo changeInfo(static_cast<VX::Data::NotificationAction>(0x4000));
        lock.getAccess().getProjectSettings().m_analysis.m_groove_depth_warning_threshold.set(
            VX::Util::Units::millimeter_t(0.15), Ostrel::Typewrapper::NotificationOptions::SendNotification,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    });
    // Joined before any pumping, so the lock is released and the change complete by the time the
    // message thread looks for it.
    preset.join();
    // The new depth of 0.15 mm appears as 150 only after messages have been dispatched, so the
    // test waits for it instead of reading the label at once.
    ASSERT_TRUE(pumpUntil([&] { return row(DepthRow).getValueLabel().getText() == "150"; }));
    // The preset changed only the depth, yet the unapplied 60 in the land row is gone too: the
    // whole copy is replaced, not just the changed item.
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_land_width_warning_threshold.get().value(), 0.01);
    EXPECT_EQ(row(LandRow).getValueLabel().getText(), "10");
    EXPECT_FALSE(isEdited());
}

TEST_F(AnalysisSettingsDialogTest, ABusyProjectWritesNothingKeepsTheEditsInViewAndTellsTheUser)
{
    auto& dialog = open();
    type(WidthRow, "45");
    // Created before the busy phase so that it sees what happens there. The list has to be empty
    // afterwards: busy data must be handled without a failed check.
    DialogsFailedChecks checks;
    // The handlers are called through onClick directly, so each one runs to its end inside this
    // callback, while the other thread still holds the project.
    Quorvin::Test::whileAnotherThreadWritesTheProject([&] {
        dialog.getApplyButton().onClick();
        EXPECT_TRUE(isEdited());
        EXPECT_TRUE(window().isVisible());
        // Ok hides the window, finds the data busy and shows the window with the edits again.
        dialog.getOkButton().onClick();
        EXPECT_TRUE(window().isVisible());
        // Close cannot reload: nothing happens.
        dialog.getCloseButton().onClick();
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(row(WidthRow).getValueLabel().getText(), "45");
        // The window's close button cannot compare: the window stays with the edits.
        window().closeButtonPressed();
        EXPECT_TRUE(window().isVisible());
    });
    EXPECT_TRUE(checks.expressions.empty());
    // One notice for each of the four attempts above: Apply, Ok, Close and the window's close
    // button.
    EXPECT_EQ(m_user->busyNotices(), 4);
    settle();
    EXPECT_EQ(m_counter->analysisSettingsChanged, 0);
    // Read only after the callback has returned, since this helper needs access to the project
    // itself. The project still holds 0.025 while the copy keeps the typed 0.045.
    EXPECT_DOUBLE_EQ(projectMillimetres(&VX::Data::VxAnalysisSettings::m_groove_width_warning_threshold), 0.025);
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove_width_warning_threshold.get().value(), 0.045);
    EXPECT_EQ(m_user->applyPrompts, 0);
}

// A reload that finds the project busy is not an error: it happens once the holder lets go.
TEST_F(AnalysisSettingsDialogTest, AReloadThatFindsTheProjectBusyCatchesUpOnceItIsFree)
{
    auto& dialog = open();
    // Set without a notification, so the dialog does not hear of the 0.03. Only a reload can bring
    // it into the working copy.
    withWriteAccess([](const VX::ProjectHandling::VxProjectDataAccess& access) {
        access.getProjectSettings().m_analysis.m_groove_width_warning_threshold.set(
            VX::Util::Units::millimeter_t(0.03), Ostrel::Typewrapper::NotificationOptions::None,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    });
    DialogsFailedChecks checks;
    {
        // The block limits the hold. updateSettings() returns false while the project is held, and
        // the holder's destructor frees it at the closing brace.
        const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
        EXPECT_FALSE(dialog.updateSettings());
    }
    // The test does not call updateSettings() again: the reload that failed has to be carried out
    // by itself while messages are pumped.
    EXPECT_TRUE(pumpUntil([&] { return std::abs(dialog.getWorkingCopy().m_groove_width_warning_threshold.get().value() - 0.03) < 1e-9; }));
    settle();
    EXPECT_EQ(row(WidthRow).getValueLabel().getText(), "30");
    EXPECT_TRUE(checks.expressions.empty());
    // The user did not ask for this reload, so no busy notice may appear, in contrast to the
    // button presses in the test before.
    EXPECT_EQ(m_user->busyNotices(), 0);
}
// An edit made while a reload waited for busy data: once free, the view shows the current settings with the
// edit over them, and Apply writes the edit alone.
TEST_F(AnalysisSettingsDialogTest, AnEditMadeWhileAReloadWaitsIsWrittenAloneOverTheCurrentSettings)
{
    using Settings = VX::Data::VxAnalysisSettings;
    auto& dialog = open();
    // Guards the wait below: if the project already had 0.03, the wait would succeed at once
    // without any reload.
    ASSERT_NE(projectMillimetres(&Settings::m_groove_width_warning_threshold), 0.03);
    DialogsFailedChecks checks;
    {
        const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
        // The holder's change, made under its hold.
        VX::ProjectHandling::VxProjectDataAccess(VX::ProjectHandling::AccessType::Write)
            .getProjectSettings()
            .m_analysis.m_groove_width_warning_threshold.set(VX::Util::Units::millimeter_t(0.03),
                                                             Ostrel::Typewrapper::NotificationOptions::None,
                                                             Ostrel::Typewrapper::ChangeOrigin::Setter);
        // The failed reload comes first, then the edit, both under the hold. The edit is thus made
        // on a copy that still has the old width while the project already has 0.03.
        EXPECT_FALSE(dialog.updateSettings());
        type(DepthRow, "100");
    }
    EXPECT_TRUE(pumpUntil([&] {
        return std::abs(dialog.getWorkingCopy().m_groove_width_warning_threshold.get().value() - 0.03) < 1e-9;
    }));
    settle();
    // The reload brought in the new width but left the typed depth of 100 µm in place, so the
    // dialog is still edited.
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove_depth_warning_threshold.get().value(), 0.1);
    EXPECT_EQ(row(WidthRow).getValueLabel().getText(), "30");
    EXPECT_TRUE(isEdited());

    ASSERT_TRUE(click(dialog.getApplyButton()));
    EXPECT_DOUBLE_EQ(projectMillimetres(&Settings::m_groove_depth_warning_threshold), 0.1);
    // This tells a write of the edit alone from a write of the whole copy as it was when the edit
    // was made: the latter would have put the old width back over 0.03.
    EXPECT_DOUBLE_EQ(projectMillimetres(&Settings::m_groove_width_warning_threshold), 0.03);
    EXPECT_TRUE(checks.expressions.empty());
    EXPECT_EQ(m_user->busyNotices(), 0);
}

// Edits made for one project are never applied to another opened meanwhile, even when the dialog has not heard of
// the new project yet: Apply says so and shows the project there is now.
TEST_F(AnalysisSettingsDialogTest, ApplyAfterAnotherProjectWasOpenedWritesNothingAndShowsTheNewProject)
{
    using Settings = VX::Data::VxAnalysisSettings;
    auto& dialog = open();
    type(DepthRow, "100");
    settle();
    withWriteAccess([](const VX::ProjectHandling::VxProjectDataAccess& access) {
        // The replacement's announcement held back, as when it reaches the dialog after Apply.
        const VX::Data::VxProjectDataChangePropagationInhibitor inhibitor;
        // The project is replaced and marked with a width of 0.03 under one write access and with
        // the inhibitor in scope, so the dialog still holds the old project's copy when Apply is
        // pressed.
        InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>()->projectNew();
        access.getProjectSettings().m_analysis.m_groove_width_warning_threshold.set(
            VX::Util::Units::millimeter_t(0.03), Ostrel::Typewrapper::NotificationOptions::None,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    });
    const double depthOfNewProject = projectMillimetres(&Settings::m_groove_depth_warning_threshold);
    // The new project's depth must differ from the typed 0.1, or the check after Apply could not
    // tell whether the edit had been written.
    ASSERT_NE(depthOfNewProject, 0.1);
    // Called directly and without a settle() before it, so that no message about the new project
    // gets dispatched to the dialog first.
    dialog.getApplyButton().onClick();
    // Counted before settle(), so the box comes from Apply itself and not from a message handled
    // later.
    EXPECT_EQ(std::count(m_user->titles.begin(), m_user->titles.end(), "Project Changed"), 1);
    settle();
    EXPECT_DOUBLE_EQ(projectMillimetres(&Settings::m_groove_depth_warning_threshold), depthOfNewProject);
    EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove_width_warning_threshold.get().value(), 0.03);
    EXPECT_FALSE(isEdited());
}

// However the project is replaced (a new project, Open, a project handed over, a load from anywhere), the window then
// shows the new project's settings; where it held edits made for the project before, it says once that they were not
// applied.
TEST_F(AnalysisSettingsDialogTest, EveryReplacementOfTheProjectShowsItsSettingsAndTellsOnceOfEditsNotApplied)
{
    using Settings = VX::Data::VxAnalysisSettings;
    // Starts from a fresh project, whose width is then changed to 0.03 and saved. That width is
    // how the saved bundle is recognised when one of the ways opens it.
    m_main->handleCommandProjectNew();
    ASSERT_TRUE(settle());
    withWriteAccess([](const VX::ProjectHandling::VxProjectDataAccess& access) {
        access.getProjectSettings().m_analysis.m_groove_width_warning_threshold.set(
            VX::Util::Units::millimeter_t(0.03), Ostrel::Typewrapper::NotificationOptions::None,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    });
    const auto bundle = saveProjectAs("analysis");
    auto& dialog = open();
    // Each way runs twice, with and without an unapplied edit. The rounds share one dialog and
    // follow one another, so each starts from the project the previous one left.
    for (const auto& way : projectReplacements(bundle))
        for (const bool edited : {true, false})
        {
            SCOPED_TRACE(std::string(way.name) + (edited ? ", edited" : ", not edited"));
            if (edited)
            {
                type(DepthRow, "100");
                settle();
                ASSERT_TRUE(isEdited());
            }
            // Boxes add up over the rounds, so only the difference counts: one new box when there
            // was an edit to lose, none otherwise.
            const int notices = boxesTitled("Project Changed");
            way.replace();
            ASSERT_TRUE(settle());
            EXPECT_EQ(boxesTitled("Project Changed") - notices, edited ? 1 : 0);
            // Compared with the project and not with a constant, because the width depends on the
            // way. Only the ways that open the bundle are sure to give 0.03.
            EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove_width_warning_threshold.get().value(),
                             projectMillimetres(&Settings::m_groove_width_warning_threshold));
            if (way.opensTheBundle)
                EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove_width_warning_threshold.get().value(), 0.03);
            EXPECT_DOUBLE_EQ(dialog.getWorkingCopy().m_groove_depth_warning_threshold.get().value(),
                             projectMillimetres(&Settings::m_groove_depth_warning_threshold));
            // Each replacement brings a depth of 75, so a remaining 100 would mean that the edit
            // had been carried over into the new project.
            EXPECT_EQ(row(DepthRow).getValueLabel().getText(), "75");
            EXPECT_FALSE(isEdited());
            EXPECT_TRUE(window().isVisible());
        }
}
} // namespace
