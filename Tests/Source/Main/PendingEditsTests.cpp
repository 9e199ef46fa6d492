// Text typed into a dialog's field and confirmed by one click: the button that acts on the dialog's fields takes the
// text however the click arrives. A text editor takes its text only when it hears of the lost focus, a message that
// a press posts and that the click of a tap overtakes (press and release arriving together, from a touchpad or a
// remote desktop: they go through the window's peer one after the other, with nothing run between). An open label
// editor takes its text at any press elsewhere, but not at a click that comes without one, as a screen reader's
// press of the button does.

#include "Main/DialogsFixture.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Test/Utilities/VxTestingCpuUtil.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"
#include "UserInterface/Controls/VxTextControl.h"
#include "UserInterface/Windows/AnalysisSettings/VxAnalysisSettingsDialog.h"
#include "UserInterface/Windows/ApplicationSettings/VxApplicationSettingsDialog.h"
#include "UserInterface/Windows/DebugSettings/VxDebugSettingsDialog.h"
#include "UserInterface/Windows/EffectsDialog/VxEffectsDialog.h"
#include "UserInterface/Windows/LayoutSettings/VxLayoutSettingsDialog.h"
#include "UserInterface/Windows/PresetManager/VxPresetDialog.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewComponentPreset.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemPreset.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::DialogsFixture;
using VX::ProjectHandling::VxProjectDataAccess;

// Declared ahead because the cases' functions take the test class, while the class in turn takes a
// run, which points to a case, as its parameter.
class PendingEditsTest;

// The name suffix and the test body both treat whatever is not Tap as a screen reader's press, so
// a third value needs a branch in each.
enum class ClickArrival
{
    Tap,
    ScreenReaderPress
};

// One dialog's field and the button that acts on it: the dialog is opened, the text typed into the field with the
// keyboard focus in it, the button clicked in each of the ways given; then the check says whether the text reached
// what the button writes.
struct PendingEditCase
{
    std::string name;
    // Each entry becomes a test of its own, with the dialog opened afresh.
    std::vector<ClickArrival> arrivals;
    // Returns null when the dialog did not come up; the test stops there, before the other
    // functions are handed the component.
    std::function<juce::Component*(PendingEditsTest&)> open;
    std::function<void(PendingEditsTest&, juce::Component&)> type;
    std::function<juce::Button&(juce::Component&)> button;
    // Runs twice in each test, right after the click and once settled, so it must only read.
    std::function<testing::AssertionResult(PendingEditsTest&)> check;
};

struct PendingEditRun
{
    // Points into pendingEditCases, a constant table that is never resized and lives as long as
    // the program, so copies of a run stay valid.
    const PendingEditCase* editCase;
    ClickArrival arrival;
};

// Builds names such as EffectsLowPassFrequencyOk_ScreenReaderPress. GoogleTest wants parameter
// names unique and made of letters, digits and underscores, so case names must keep to that too.
std::string pendingEditRunName(const PendingEditRun& run)
{
    return run.editCase->name + (run.arrival == ClickArrival::Tap ? "_Tap" : "_ScreenReaderPress");
}

// GoogleTest finds this by its name and argument type when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const PendingEditRun& run, std::ostream* out)
{
    *out << pendingEditRunName(run);
}

// Gives the table's functions what they share: opening, typing, clicking and reading back. They
// are not members, so the fixture's members they use are brought in as public here.
class PendingEditsTest : public DialogsFixture, public testing::WithParamInterface<PendingEditRun>
{
public:
    using DialogsFixture::m_dialogs;
    using DialogsFixture::m_main;
    using DialogsFixture::pumpUntil;
    using DialogsFixture::settle;

    void SetUp() override
    {
        // Made before the base fixture starts and reset after it has ended, so that it spans all
        // that the fixture and the dialogs do in between.
        m_kept_files.emplace();
        DialogsFixture::SetUp();
    }

    void TearDown() override
    {
        // The busy threads case works on a process-wide object, so what it leaves running would
        // carry over into the next test.
        auto& cpu = VX::Test::Util::VxTestingCpuUtil::getInstance();
        cpu.stopBusyThreads();
        cpu.setAllAvailableCpuCores();
        // Null in the cases that made no preset. The deletion comes before the base TearDown,
        // while the fixture that the write access relies on is still up.
        if (m_preset != nullptr)
            withWriteAccess([this](const VxProjectDataAccess&) { presets().deletePreset(m_preset); });
        DialogsFixture::TearDown();
        m_kept_files.reset();
    }

    // Runs the given call, lets the messages settle and looks the dialog up by the type of its
    // content, giving null if there is none. A wait for focus that runs out is not reported here:
    // the dialog is still returned, and the test body asserts the focus.
    template <typename Dialog>
    Dialog* shown(const std::function<void()>& show)
    {
        show();
        settle();
        auto* dialog = findDialogContent<Dialog>();
        // The keys go where the user types only once the window has the focus.
        if (dialog != nullptr)
            pumpUntil([dialog] { return dialog->getPeer() != nullptr && dialog->getPeer()->isFocused(); },
                      std::chrono::seconds(30));
        return dialog;
    }

    // Types into the editor that has the keyboard focus, as the keys of a user do.
    static void typeInto(juce::TextEditor& editor, const juce::String& text)
    {
        editor.grabKeyboardFocus();
        // With everything selected the insertion replaces the old content instead of adding to it.
        editor.selectAll();
        editor.insertTextAtCaret(text);
    }

    // An editable label opens its editor with the focus and the text selected: the typed text replaces it.
    static void typeInto(juce::Label& label, const juce::String& text)
    {
        // The editor exists only while the label is being edited. It is left open on purpose: the
        // text is then typed but not yet taken, which is the state the click has to deal with.
        label.showEditor();
        ASSERT_NE(label.getCurrentTextEditor(), nullptr);
        typeInto(*label.getCurrentTextEditor(), text);
    }

    // A value typed and taken before the tap, so that the buttons that wait for an edit take clicks.
    static void enterEarlier(juce::Label& label, const juce::String& text)
    {
        label.showEditor();
        ASSERT_NE(label.getCurrentTextEditor(), nullptr);
        // The false keeps the editor from announcing the change; the label takes the text in the
        // next step, where false means that the editor's content is not discarded.
        label.getCurrentTextEditor()->setText(text, false);
        label.hideEditor(false);
    }

    // The index must name a rotary control of the group, since the result of the cast is
    // dereferenced at once.
    static VX::UI::VxRotaryControlBase& rotary(VX::UI::VxControlGroup& group, int index)
    {
        return *dynamic_cast<VX::UI::VxRotaryControlBase*>(group.getControl(index));
    }

    // A press and its release delivered together, through the window's peer as the window system delivers them.
    static void tap(juce::Button& button)
    {
        auto* peer = button.getPeer();
        ASSERT_NE(peer, nullptr);
        // The peer expects positions relative to its own window. A button at 100, 200 of size 80
        // by 24 has its centre at 140, 212 on the screen; in a window whose content starts at 90,
        // 150 that becomes 50, 62.
        const auto at = peer->globalToLocal(button.getScreenBounds().getCentre().toFloat());
        const auto time = juce::Time::currentTimeMillis();
        using Source = juce::MouseInputSource;
        peer->handleMouseEvent(Source::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                               Source::defaultPressure, Source::defaultOrientation, time);
        // The same position with no button held is what makes this the release. Nothing may pump
        // messages between the two events, or the lost focus would be heard before the click and
        // the tap would test nothing special.
        peer->handleMouseEvent(Source::InputSourceType::mouse, at, juce::ModifierKeys(), Source::defaultPressure,
                               Source::defaultOrientation, time + 1);
    }

    // As a screen reader presses a button: the click is posted, and no mouse takes part.
    static void pressForScreenReader(juce::Button& button)
    {
        auto* handler = button.getAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        // invoke returns false when the button offers no press action, which would otherwise look
        // like a click that lost the text.
        ASSERT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
        // The posted click has to run before the caller checks; without this the first check would
        // read the state from before the click.
        ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    }

    static VX::Preset::VxIPresetHandler& presets()
    {
        return *InterfaceManager::getTypedInterface<VX::Preset::VxIPresetHandler>();
    }

    // A user preset of the test's own, selected in the preset manager.
    VX::UI::VxPresetDialog* openPresetManagerOnOwnPreset()
    {
        // The handler fills m_preset through the last argument. The assertion inside leaves only
        // this lambda, so the code after it still runs and tests m_preset for null before
        // selecting it.
        withWriteAccess([this](const VxProjectDataAccess&) {
            ASSERT_EQ(presets().addPreset(VX::Preset::PresetType::User, "Tap Mine", m_preset), VX::Preset::Result::Ok);
        });
        settle();
        auto* dialog = shown<VX::UI::VxPresetDialog>([this] { m_dialogs->showPresetDialog(m_main.get()); });
        if (dialog != nullptr && m_preset != nullptr)
        {
            // Selected by id, then settled, so that the dialog has reacted to the selection before
            // a case types into its fields.
            dialog->getTree().selectItem(m_preset->getId());
            settle();
        }
        return dialog;
    }

    // The preset as the handler holds it now.
    VX::Preset::VxPreset ownPresetNow() const
    {
        // Looks the preset up by id among the handler's user presets instead of reading m_preset,
        // so that the check sees what the handler holds and not what the test was given at the
        // start.
        for (const auto& preset : presets().getPresets(VX::Preset::PresetType::User))
            if (preset->getId() == m_preset->getId())
                return *preset;
        return VX::Preset::VxPreset("<gone>");
    }

    // Scrolls the row into view and settles before asking for its component, since a tree may have
    // components only for the rows it shows. The caller checks the result for null.
    VX::UI::VxPresetTreeViewComponentPreset* ownPresetRow(VX::UI::VxPresetDialog& dialog)
    {
        auto* item = dialog.getTree().findItem(m_preset->getId());
        dialog.getTree().scrollToKeepItemVisible(item);
        settle();
        return dialog.getTree().getPresetComponent(item);
    }

    // Takes the type of the value from what the reader returns, so that type must be default
    // constructible and assignable. The value is copied out under the access and returned after it
    // has ended; a reader must therefore return a value and not a reference into the project.
    template <typename Read>
    static auto fromProject(Read read)
    {
        decltype(read(std::declval<const VxProjectDataAccess&>())) value{};
        withWriteAccess([&](const VxProjectDataAccess& access) { value = read(access); });
        return value;
    }

    // Set only by the preset manager cases; being non-null is what makes TearDown delete the
    // preset.
    std::shared_ptr<VX::Preset::VxPreset> m_preset;
    // Set only by the effects case and shared with its dialog, so that the check can still read
    // the container once the dialog has closed.
    std::shared_ptr<VX::Data::VxAudioEffectsContainer> m_effects;

private:
    // Optional so that SetUp and TearDown decide its lifetime, and not the construction of the
    // test object.
    std::optional<Quorvin::Test::DialogsKeptSettingsFiles> m_kept_files;
};

testing::AssertionResult sameText(const std::string& found, const std::string& wanted)
{
    if (found == wanted)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "stored \"" << found << "\", typed \"" << wanted << "\"";
}

// The tolerance absorbs rounding from converting typed text to a stored value: 0.1 and
// 0.1000000000001 match, 0.1 and 0.04 do not. A NaN fails, as its comparison is false.
testing::AssertionResult sameNumber(double found, double wanted)
{
    if (std::abs(found - wanted) < 1e-9)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "stored " << found << ", typed " << wanted;
}

// Seven cases give nine runs: each has the screen reader's press, and the two that type into a
// plain text editor have the tap as well. The label cases leave the tap out because its press
// alone makes an open label take its text.
const std::vector<PendingEditCase> pendingEditCases{
    {"ApplicationSettingsStudioInfoOk",
     {ClickArrival::Tap, ClickArrival::ScreenReaderPress},
     [](PendingEditsTest& test) -> juce::Component* {
         return test.shown<VX::UI::VxApplicationSettingsDialog>(
             [&test] { test.m_dialogs->showApplicationSettings(test.m_main.get()); });
     },
     [](PendingEditsTest& test, juce::Component& dialog) {
         auto& page = dynamic_cast<VX::UI::VxApplicationSettingsDialog&>(dialog).getGeneralPage();
         // The field is found by its position in the group, so a control put in front of it breaks
         // the cast, and the assertion reports that.
         auto* studio = dynamic_cast<VX::UI::VxTextControl*>(page.getMiscellaneousGroup().getControl(0));
         ASSERT_NE(studio, nullptr);
         test.typeInto(studio->getEditor(), "Tapped Studio");
     },
     [](juce::Component& dialog) -> juce::Button& {
         return dynamic_cast<VX::UI::VxApplicationSettingsDialog&>(dialog).getOkButton();
     },
     [](PendingEditsTest& test) {
         return sameText(test.fromProject([](const VxProjectDataAccess& access) {
             return access.getApplicationSettings().m_general.m_studio_info.get();
         }), "Tapped Studio");
     }},
    // Apply takes clicks once an edit has been taken: the first value is taken, the second still typed.
    {"AnalysisSettingsThresholdApply",
     {ClickArrival::ScreenReaderPress},
     [](PendingEditsTest& test) -> juce::Component* {
         auto* dialog = test.shown<VX::UI::VxAnalysisSettingsDialog>(
             [&test] { test.m_dialogs->showAnalysisSettings(test.m_main.get()); });
         // A different control from the one the case checks: index 1 is taken here, index 2 is
         // left open by the next function.
         if (dialog != nullptr)
             test.enterEarlier(test.rotary(dialog->getThresholdGroup(), 1).getValueLabel(), "40");
         return dialog;
     },
     [](PendingEditsTest& test, juce::Component& dialog) {
         auto& analysis = dynamic_cast<VX::UI::VxAnalysisSettingsDialog&>(dialog);
         test.typeInto(test.rotary(analysis.getThresholdGroup(), 2).getValueLabel(), "100");
     },
     [](juce::Component& dialog) -> juce::Button& {
         return dynamic_cast<VX::UI::VxAnalysisSettingsDialog&>(dialog).getApplyButton();
     },
     [](PendingEditsTest& test) {
         // The label takes a number a thousand times the stored one: 100 typed is expected as 0.1.
         return sameNumber(test.fromProject([](const VxProjectDataAccess& access) {
             return access.getProjectSettings().m_analysis.m_groove_depth_warning_threshold.get().value();
         }), 0.1);
     }},
    {"VirtualLatheSettingsMarkerPitchOk",
     {ClickArrival::ScreenReaderPress},
     [](PendingEditsTest& test) -> juce::Component* {
         auto* dialog = test.shown<VX::UI::VxLayoutSettingsDialog>(
             [&test] { test.m_dialogs->showLayoutSettings(test.m_main.get()); });
         if (dialog != nullptr)
         {
             test.enterEarlier(test.rotary(dialog->getGrooveGroup(), 0).getValueLabel(), "60");
             // Ok becomes enabled some time after the earlier edit, so messages are pumped until
             // then. If ten seconds are not enough, the test body's assertion on the enabled
             // button fails.
             test.pumpUntil([dialog] { return dialog->getOkButton().isEnabled(); }, std::chrono::seconds(10));
         }
         return dialog;
     },
     [](PendingEditsTest& test, juce::Component& dialog) {
         auto& layout = dynamic_cast<VX::UI::VxLayoutSettingsDialog&>(dialog);
         test.typeInto(test.rotary(layout.getMarkerGroup(), 1).getValueLabel(), "1.5");
     },
     [](juce::Component& dialog) -> juce::Button& {
         return dynamic_cast<VX::UI::VxLayoutSettingsDialog&>(dialog).getOkButton();
     },
     [](PendingEditsTest& test) {
         // Here the typed and the stored number are the same, 1.5, unlike the threshold above.
         return sameNumber(test.fromProject([](const VxProjectDataAccess& access) {
             return access.getProjectSettings().m_layout.m_groove.m_marker_pitch.get().value();
         }), 1.5);
     }},
    {"DebugSettingsBusyThreadsOk",
     {ClickArrival::ScreenReaderPress},
     [](PendingEditsTest& test) -> juce::Component* {
         auto* dialog = test.shown<VX::UI::VxDebugSettingsDialog>(
             [&test] { test.m_dialogs->showDebugSettingsDialog(test.m_main.get()); });
         if (dialog != nullptr)
             dialog->getBusyThreadsToggle().setToggleState(true, juce::dontSendNotification);
         return dialog;
     },
     [](PendingEditsTest& test, juce::Component& dialog) {
         test.typeInto(dynamic_cast<VX::UI::VxDebugSettingsDialog&>(dialog).getBusyThreadsLabel(), "0");
     },
     [](juce::Component& dialog) -> juce::Button& {
         return dynamic_cast<VX::UI::VxDebugSettingsDialog&>(dialog).getOkButton();
     },
     [](PendingEditsTest&) {
         // This button's effect is not in the project, so the check asks the process-wide object
         // how many threads run.
         const int running = VX::Test::Util::VxTestingCpuUtil::getInstance().getNumBusyThreads();
         if (running == 0)
             return testing::AssertionSuccess();
         return testing::AssertionFailure() << running << " busy threads run, 0 typed";
     }},
    // The dialog edits a copy of a track's effects, which Ok hands on.
    {"EffectsLowPassFrequencyOk",
     {ClickArrival::ScreenReaderPress},
     [](PendingEditsTest& test) -> juce::Component* {
         test.m_effects = std::make_shared<VX::Data::VxAudioEffectsContainer>();
         // Switched on before the dialog is built, so that it opens on an effect in use.
         test.m_effects->getEffect<VX::Data::VxAudioEffectLowPass>()->getEffectEnabled().set(true, 0, 3);
         return test.shown<VX::UI::VxEffectsDialog>([&test] {
             juce::DialogWindow::LaunchOptions options;
             options.dialogTitle = "Effects";
             // The window takes ownership of the dialog, while the container stays shared with the
             // test.
             options.content.setOwned(new VX::UI::VxEffectsDialog("Track: Tapped", test.m_effects));
             options.useNativeTitleBar = true;
             // Takes the focus, has no callback and deletes the window once it is dismissed, so
             // nothing here may keep a pointer to it.
             options.create()->enterModalState(true, nullptr, true);
         });
     },
     [](PendingEditsTest& test, juce::Component& dialog) {
         auto& effects = dynamic_cast<VX::UI::VxEffectsDialog&>(dialog);
         test.typeInto(test.rotary(effects.getLowPassGroup(), 0).getValueLabel(), "5000");
     },
     [](juce::Component& dialog) -> juce::Button& {
         return dynamic_cast<VX::UI::VxEffectsDialog&>(dialog).getOkButton();
     },
     [](PendingEditsTest& test) {
         // The dialog was given the container directly, so the result is read from there and not
         // from the project.
         return sameNumber(
             test.m_effects->getEffect<VX::Data::VxAudioEffectLowPass>()->getFrequency().get().value(), 5000.0);
     }},
    {"PresetManagerRenameClose",
     {ClickArrival::ScreenReaderPress},
     [](PendingEditsTest& test) -> juce::Component* { return test.openPresetManagerOnOwnPreset(); },
     [](PendingEditsTest& test, juce::Component& dialog) {
         auto* row = test.ownPresetRow(dynamic_cast<VX::UI::VxPresetDialog&>(dialog));
         ASSERT_NE(row, nullptr);
         // Opens the row's own title edit first. The showEditor inside typeInto then leaves an
         // editor that is already open as it is, and the text goes into that one.
         row->startTitleEdit();
         test.typeInto(row->getTitleLabel(), "Tap Renamed");
     },
     [](juce::Component& dialog) -> juce::Button& {
         return dynamic_cast<VX::UI::VxPresetDialog&>(dialog).getCloseButton();
     },
     [](PendingEditsTest& test) { return sameText(test.ownPresetNow().getName(), "Tap Renamed"); }},
    {"PresetManagerDescriptionClose",
     {ClickArrival::Tap, ClickArrival::ScreenReaderPress},
     [](PendingEditsTest& test) -> juce::Component* { return test.openPresetManagerOnOwnPreset(); },
     [](PendingEditsTest& test, juce::Component& dialog) {
         test.typeInto(dynamic_cast<VX::UI::VxPresetDialog&>(dialog).getDescriptionEditor(), "Tapped description");
     },
     [](juce::Component& dialog) -> juce::Button& {
         return dynamic_cast<VX::UI::VxPresetDialog&>(dialog).getCloseButton();
     },
     [](PendingEditsTest& test) { return sameText(test.ownPresetNow().getDescription(), "Tapped description"); }},
};

// Spreads the table into one run for each pair of case and arrival, in table order: the first case
// gives ApplicationSettingsStudioInfoOk_Tap and then
// ApplicationSettingsStudioInfoOk_ScreenReaderPress.
std::vector<PendingEditRun> pendingEditRuns()
{
    std::vector<PendingEditRun> runs;
    // The reference matters: the address stored in a run must be that of the table's entry, not of
    // a copy that ends with the loop.
    for (const auto& editCase : pendingEditCases)
        for (const auto arrival : editCase.arrivals)
            runs.push_back({&editCase, arrival});
    return runs;
}
} // namespace

// Opens, types, clicks and checks through the functions of the case. Each step is asserted before
// the next, so that a failed check at the end speaks of the lost text and not of a dialog that
// never came up.
TEST_P(PendingEditsTest, TextTypedAndConfirmedByOneClickIsTaken)
{
    const auto& editCase = *GetParam().editCase;
    auto* dialog = editCase.open(*this);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->getPeer() != nullptr && dialog->getPeer()->isFocused()) << "the window took no focus";
    // An assertion inside a helper leaves only that helper; this wrapper is what stops the test
    // when one has failed.
    ASSERT_NO_FATAL_FAILURE(editCase.type(*this, *dialog));
    auto& button = editCase.button(*dialog);
    // A disabled button ignores the click, which would otherwise show up as text that was not
    // taken.
    ASSERT_TRUE(button.isEnabled());
    if (GetParam().arrival == ClickArrival::Tap)
        ASSERT_NO_FATAL_FAILURE(tap(button));
    else
        ASSERT_NO_FATAL_FAILURE(pressForScreenReader(button));
    // A tap pumps no messages, so at this point the text must have been taken while the click
    // itself was handled.
    EXPECT_TRUE(editCase.check(*this)) << "right after the click";
    settle();
    // Checked again because messages still queued at the click, the lost focus among them, may run
    // only now and must not undo the result.
    EXPECT_TRUE(editCase.check(*this)) << "once settled";
}

// The generator gives each test its readable name; without it GoogleTest would number them by
// their place in the list.
INSTANTIATE_TEST_SUITE_P(Dialogs, PendingEditsTest, testing::ValuesIn(pendingEditRuns()),
                         [](const testing::TestParamInfo<PendingEditRun>& info) {
                             return pendingEditRunName(info.param);
                         });

