// The application settings dialog over the application's real project handler, files and null audio device;
// the files it writes are read back with python.

#include "Main/DialogsFixture.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/AudioDevice/VxIAudioDeviceHandler.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Main/VxDispatchLoopWake.h"
#include "Support/ProjectLockHolder.h"
#include "Support/XWindowTool.h"
#include "UserInterface/Controls/VxDropdownControl.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"
#include "UserInterface/Controls/VxTextControl.h"
#include "UserInterface/Sections/PresetControl/VxPresetControlSection.h"
#include "UserInterface/Windows/AnalysisSettings/VxAnalysisSettingsDialog.h"
#include "UserInterface/Windows/ApplicationSettings/VxApplicationSettingsDialog.h"
#include "UserInterface/Windows/SavePreset/VxSavePresetDialog.h"
#include "Utilities/VxUnits.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Quorvin::Test::DialogsFixture;
using VX::UI::VxApplicationSettingsDialog;

// The name holds two characters outside ASCII, one of two bytes and one of three in UTF-8, so 12
// characters make 15 bytes. A wrong conversion on the way to the file would change the hex text
// compared below.
const std::string applicationSettingsStudio = "Studio \xc3\x84 \xe2\x80\x93 1";

juce::File applicationDataFile(const char* name)
{
    return Quorvin::Test::DialogsKeptSettingsFiles::fileOf(name);
}

// The dialog here is gone once it closes, unlike the analysis dialog, so the class keeps no
// pointer to it. A pointer from open() is valid only until the dialog is closed.
class ApplicationSettingsDialogTest : public DialogsFixture
{
protected:
    // The kept files have to exist before the base class sets up the application, so that whatever
    // the application does to them falls within their lifetime.
    void SetUp() override
    {
        m_kept_files.emplace();
        DialogsFixture::SetUp();
    }

    // The reverse of SetUp(): the application goes first and the kept files last, so that nothing
    // the base class does on its way down comes after them.
    void TearDown() override
    {
        DialogsFixture::TearDown();
        m_kept_files.reset();
    }

    // Returns null when no such dialog is found, so callers check the result before using it.
    VxApplicationSettingsDialog* open()
    {
        m_dialogs->showApplicationSettings(m_main.get());
        settle();
        return findDialogContent<VxApplicationSettingsDialog>();
    }

    // Chooses the display units in the dialog and confirms them with Ok.
    void confirmDisplayUnits(VX::Data::VxDisplayUnits units)
    {
        auto* dialog = open();
        ASSERT_NE(dialog, nullptr);
        auto* control =
            dynamic_cast<VX::UI::VxDropdownControlBase*>(dialog->getGeneralPage().getUserInterfaceGroup().getControl(0));
        ASSERT_NE(control, nullptr);
        // The enumerator is used as the item's index, which relies on the drop-down listing the
        // units in the order of the enum. The synchronous notification makes the dialog take the
        // choice before Ok is clicked.
        control->getComboBox().setSelectedItemIndex(static_cast<int>(units), juce::sendNotificationSync);
        ASSERT_TRUE(click(dialog->getOkButton()));
        ASSERT_EQ(projectUnits(), units);
    }

    // Changes one setting of each kind, a choice and a text, and confirms nothing. The tests
    // decide afterwards whether the changes are kept or thrown away.
    static void chooseImperialAndStudio(VxApplicationSettingsDialog& dialog)
    {
        auto& page = dialog.getGeneralPage();
        auto* units = dynamic_cast<VX::UI::VxDropdownControlBase*>(page.getUserInterfaceGroup().getControl(0));
        auto* studio = dynamic_cast<VX::UI::VxTextControl*>(page.getMiscellaneousGroup().getControl(0));
        ASSERT_NE(units, nullptr);
        ASSERT_NE(studio, nullptr);
        units->getComboBox().setSelectedItemIndex(1, juce::sendNotificationSync);
        studio->getEditor().setText(juce::String::fromUTF8(applicationSettingsStudio.c_str()), false);
        // setText() with false sends no change message, so the callback for losing the focus is
        // called by hand to make the control take the text over.
        studio->getEditor().onFocusLost();
    }

    // "DisplayUnits|StudioInfo as hex" of the settings file, or what python said.
    static std::string readSettingsFile()
    {
        // The search goes through nested objects and lists, so it does not depend on where the two
        // keys sit in the file. The text is printed as hex to keep the output in ASCII; a missing
        // DisplayUnits comes out as "None".
        const juce::String program =
            "import json, sys\n"
            "text = open(sys.argv[1], encoding='utf-8').read()\n"
            "found = {}\n"
            "def walk(node):\n"
            "    if isinstance(node, dict):\n"
            "        for key, value in node.items():\n"
            "            if key in ('DisplayUnits', 'StudioInfo'):\n"
            "                found[key] = value\n"
            "            walk(value)\n"
            "    elif isinstance(node, list):\n"
            "        for value in node:\n"
            "            walk(value)\n"
            "walk(json.loads(text))\n"
            "print(str(found.get('DisplayUnits')) + '|' + str(found.get('StudioInfo', '')).encode('utf-8').hex(), "
            "end='')\n";
        return runPython(program, applicationDataFile("app_settings.json"));
    }

    // One line per file, the settings first and the audio state second: a hash of the content, or
    // "missing". Two equal results mean that both files have the same bytes, or are both absent,
    // as before.
    static std::string fingerprints()
    {
        const juce::String program = "import hashlib, os, sys\n"
                                     "folder = sys.argv[1]\n"
                                     "for name in ('app_settings.json', 'audiostate.xml'):\n"
                                     "    path = os.path.join(folder, name)\n"
                                     "    print(hashlib.sha256(open(path, 'rb').read()).hexdigest() "
                                     "if os.path.exists(path) else 'missing')\n";
        return runPython(program, applicationDataFile("app_settings.json").getParentDirectory());
    }

    // The application's settings are reached through the project data access, so this needs the
    // project to be free. It shows what is in force, not what an open dialog has in its copy.
    VX::Data::VxDisplayUnits projectUnits()
    {
        VX::Data::VxDisplayUnits units{};
        withWriteAccess([&](const VX::ProjectHandling::VxProjectDataAccess& access) {
            units = access.getApplicationSettings().m_general.m_display_units.get();
        });
        return units;
    }

    // Optional, so that its lifetime can be set by hand: created before the base class's SetUp()
    // and destroyed after its TearDown(), which a plain member could not do.
    std::optional<Quorvin::Test::DialogsKeptSettingsFiles> m_kept_files;
};

TEST_F(ApplicationSettingsDialogTest, OkWritesBothFilesAnnouncesTheChangeOnceAndTheAnalysisDialogFollows)
{
    auto* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(windowOf(dialog)->getName(), "Application Settings");
    EXPECT_EQ(dialog->getTabs().getNumTabs(), 2);
    EXPECT_EQ(dialog->getTabs().getTabNames(), juce::StringArray({"General", "Audio Device"}));
    chooseImperialAndStudio(*dialog);
    // The copy only: the project's settings do not change before Ok.
    EXPECT_EQ(projectUnits(), VX::Data::VxDisplayUnits::Metric);

    ASSERT_TRUE(click(dialog->getOkButton()));
    // The dialog no longer exists after Ok, so the pointer must not be used from here on.
    EXPECT_EQ(findDialogContent<VxApplicationSettingsDialog>(), nullptr);
    EXPECT_EQ(projectUnits(), VX::Data::VxDisplayUnits::Imperial);
    EXPECT_EQ(m_counter->applicationSettingsChanged, 1);
    // The units may be stored as a number or as a name, and both are accepted. The hex text is
    // made with a group size of 0, without spaces, to match what python's hex() prints.
    const auto imperial = std::to_string(static_cast<int>(VX::Data::VxDisplayUnits::Imperial));
    const auto read = readSettingsFile();
    EXPECT_TRUE(read == imperial + "|" + juce::String::toHexString(applicationSettingsStudio.data(),
                                                                    static_cast<int>(applicationSettingsStudio.size()),
                                                                    0).toStdString()
                || read == "Imperial|" + juce::String::toHexString(applicationSettingsStudio.data(),
                                                                   static_cast<int>(applicationSettingsStudio.size()),
                                                                   0).toStdString())
        << read;
    // The device state is saved when the device manager has one to save (the null device has none until a
    // device is chosen on the tab).
    auto* devices = InterfaceManager::getTypedInterface<VX::Audio::VxIAudioDeviceHandler>();
    // createStateXml() returns null when there is nothing to save, so whether the file must exist
    // is asked of the device manager itself.
    const bool hasState = devices->getAudioDeviceManager().createStateXml() != nullptr;
    EXPECT_EQ(applicationDataFile("audiostate.xml").existsAsFile(), hasState);
    if (hasState)
    {
        // Parsing the file proves that it is well-formed XML and not merely present; the root tag
        // shows that it is JUCE's device state.
        const juce::String xmlProgram = "import sys, xml.etree.ElementTree as ET\n"
                                        "print(ET.parse(sys.argv[1]).getroot().tag, end='')\n";
        EXPECT_EQ(runPython(xmlProgram, applicationDataFile("audiostate.xml")), "DEVICESETUP");
    }

    m_dialogs->showAnalysisSettings(m_main.get());
    settle();
    auto* analysis = findDialogContent<VX::UI::VxAnalysisSettingsDialog>();
    ASSERT_NE(analysis, nullptr);
    // Control 1 is the groove width. Its metric default of 25 µm reads 1.00 in mil, so both the
    // unit and the value have to have followed the change.
    auto* width = dynamic_cast<VX::UI::VxRotaryControlBase*>(analysis->getThresholdGroup().getControl(1));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->getUnitLabel().getText(), "mil");
    EXPECT_EQ(width->getValueLabel().getText(), "1.00");
    setDisplayUnits(VX::Data::VxDisplayUnits::Metric);
}

// A switch of the display units gives the lengths that hold their default the new units' defaults (lead-in
// pitch 1.2 mm becomes 16 LPI), so the cut differs from the metric preset and the box marks it; the switch back
// restores the values and takes the mark away.
TEST_F(ApplicationSettingsDialogTest, SwitchingTheDisplayUnitsMarksThePresetWhileTheValuesDiffer)
{
    m_main->handleCommandProjectNew();
    ASSERT_TRUE(settle());
    auto& combo = m_main->getPresetControlSection().getPresetCombo();
    // A copy of the name as it is without a mark. The expected texts below are built from it, so
    // it must not end in " *" already.
    const auto presetName = combo.getText();
    ASSERT_TRUE(presetName.isNotEmpty());
    ASSERT_FALSE(presetName.endsWith(" *"));

    // Two full rounds, so that the mark is also shown to return after the first switch back has
    // restored the values.
    for (const auto& [units, shown] : {std::pair{VX::Data::VxDisplayUnits::Imperial, presetName + " *"},
                                       std::pair{VX::Data::VxDisplayUnits::Metric, presetName},
                                       std::pair{VX::Data::VxDisplayUnits::Imperial, presetName + " *"},
                                       std::pair{VX::Data::VxDisplayUnits::Metric, presetName}})
    {
        SCOPED_TRACE(static_cast<int>(units));
        // A failed ASSERT inside the helper would end only the helper. This wrapper ends the test
        // as well, before the mark is checked for units that were never applied.
        ASSERT_NO_FATAL_FAILURE(confirmDisplayUnits(units));
        EXPECT_EQ(combo.getText(), shown);
    }

    // A cutting setting counts, a length too, and taking it back takes the mark away.
    using Access = VX::ProjectHandling::VxProjectDataAccess;
    // Taking the item by reference makes the write reach the project's own item. The notification
    // is sent because the mark in the preset box has to follow the change.
    const auto set = [](auto& item, auto value) {
        item.set(value, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                 Ostrel::Typewrapper::ChangeOrigin::Setter);
    };
    // change() is called twice for each entry: with true it makes the change, with false it takes
    // it back.
    struct CuttingChange
    {
        const char* name;
        std::function<void(const Access&, bool)> change;
    };
    // These keep the original values between the two calls of an entry. The lambdas hold them by
    // reference, so they are declared before the list and outlive it.
    VX::Util::Units::decibel_t sensitivity{};
    VX::Util::Units::millimeter_t width{};
    const std::vector<CuttingChange> changes{
        {"45 rpm",
         [&](const Access& access, bool made) {
             set(access.getProjectSettings().m_layout.m_record.m_playback_speed,
                 made ? VX::Data::VxPlaybackSpeed::FourtyFive : VX::Data::VxPlaybackSpeed::ThirtyThree);
         }},
        {"input sensitivity",
         [&](const Access& access, bool made) {
             // The original is stored before the 3 dB are added, and the second call writes that
             // stored value back exactly, instead of subtracting 3 dB and risking a rounding
             // difference that would keep the mark.
             auto& item = access.getProjectSettings().m_layout.m_lathe.m_input_sensitivity;
             if (made)
                 sensitivity = item.get();
             set(item, made ? sensitivity + VX::Util::Units::decibel_t(3.0) : sensitivity);
         }},
        {"basic width",
         [&](const Access& access, bool made) {
             // The same pattern for a length: 0.01 mm, which is 10 µm, is added on the first call
             // and the stored width comes back on the second.
             auto& item = access.getProjectSettings().m_layout.m_groove.m_basic_width;
             if (made)
                 width = item.get();
             set(item, made ? width + VX::Util::Units::millimeter_t(0.01) : width);
         }},
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.name);
        // The access ends with this statement, before settle(), so whatever updates the box can
        // read the project.
        withWriteAccess([&](const Access& access) { change.change(access, true); });
        ASSERT_TRUE(settle());
        EXPECT_EQ(combo.getText(), presetName + " *");
        withWriteAccess([&](const Access& access) { change.change(access, false); });
        ASSERT_TRUE(settle());
        EXPECT_EQ(combo.getText(), presetName);
    }
    setDisplayUnits(VX::Data::VxDisplayUnits::Metric);
}

TEST_F(ApplicationSettingsDialogTest, EveryOtherWayOutLeavesTheFilesAndTheSettingsAlone)
{
    // Written once, so that both files exist to compare.
    auto* first = open();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(click(first->getOkButton()));
    const auto before = fingerprints();
    // Looks for "missing" at the very start, which is the line of app_settings.json. The audio
    // state on the second line may be missing, since it is saved only when the device manager has
    // one.
    ASSERT_NE(before.rfind("missing", 0), 0u) << before;

    // A way of leaving the dialog without Ok. Each gets a newly opened dialog with changes in it.
    struct WayOut
    {
        const char* name;
        std::function<void(VxApplicationSettingsDialog&)> close;
    };
    const std::vector<WayOut> ways{
        {"Cancel", [this](VxApplicationSettingsDialog& dialog) { click(dialog.getCancelButton()); }},
        {"Escape", [](VxApplicationSettingsDialog& dialog) { windowOf(&dialog)->escapeKeyPressed(); }},
        {"close button", [](VxApplicationSettingsDialog& dialog) { windowOf(&dialog)->closeButtonPressed(); }},
        {"CloseDialog 3",
         [](VxApplicationSettingsDialog&) {
             // This way only queues the message; the dialog is still there when the lambda
             // returns. The dispatch loop below is what closes it.
             VxMessageHandler::postMessageAsync(
                 VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::ApplicationSettings));
         }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        auto* dialog = open();
        ASSERT_NE(dialog, nullptr);
        chooseImperialAndStudio(*dialog);
        way.close(*dialog);
        // Gives queued messages 20 ms to run before settle(), so that the check below finds the
        // dialog gone for the posted way as well.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        ASSERT_TRUE(settle());
        EXPECT_EQ(findDialogContent<VxApplicationSettingsDialog>(), nullptr);
        EXPECT_EQ(projectUnits(), VX::Data::VxDisplayUnits::Metric);
        EXPECT_EQ(fingerprints(), before);
    }
    // The single change is the Ok at the start of the test. None of the four other ways may add
    // one.
    EXPECT_EQ(m_counter->applicationSettingsChanged, 1);

    auto* dialog = open();
    ASSERT_NE(dialog, nullptr);
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::DebugSettings));
    settle();
    // Compares with the same pointer, not just with non-null: the message for another dialog must
    // leave this very one open.
    EXPECT_EQ(findDialogContent<VxApplicationSettingsDialog>(), dialog);
}

// Busy data are an ordinary state: the dialog opens and reads the settings once they are free, its General page
// taking no edits of the defaults until then; Ok writes nothing while they are busy and says so.
TEST_F(ApplicationSettingsDialogTest, ABusyProjectOpensTheDialogWhichCatchesUpAndOkWritesOnlyOnceFree)
{
    // A recognisable text in the project, set before the project is held. Finding it in the copy
    // later proves that the settings were really read, not left at defaults.
    withWriteAccess([](const VX::ProjectHandling::VxProjectDataAccess& access) {
        access.getApplicationSettings().m_general.m_studio_info.set("Studio Kept", 0, 0);
    });
    VxApplicationSettingsDialog* dialog = nullptr;
    {
        const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
        m_dialogs->showApplicationSettings(m_main.get());
        // Long enough for several retries to come and fail while the project is held. The dialog
        // must still be unloaded after them.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(
            4 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
        dialog = findDialogContent<VxApplicationSettingsDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->hasLoadedSettings());
        EXPECT_FALSE(dialog->getGeneralPage().isEnabled());
        // Nothing has been loaded yet, so Ok must neither write nor close the dialog, only give
        // the first notice.
        dialog->getOkButton().onClick();
        EXPECT_EQ(findDialogContent<VxApplicationSettingsDialog>(), dialog);
        EXPECT_EQ(m_user->busyNotices(), 1);
    }
    // The holder has been released at the end of the block, so one of the dialog's own retries
    // succeeds while messages are pumped.
    ASSERT_TRUE(pumpUntil([&] { return dialog->hasLoadedSettings(); }));
    EXPECT_TRUE(dialog->getGeneralPage().isEnabled());
    EXPECT_EQ(dialog->getWorkingCopy().m_general.m_studio_info.get(), "Studio Kept");

    chooseImperialAndStudio(*dialog);
    const auto before = fingerprints();
    // The second busy case: the settings are loaded and edited now, and the project is held only
    // while Ok runs. The notice count goes from 1 to 2.
    Quorvin::Test::whileAnotherThreadWritesTheProject([&] { dialog->getOkButton().onClick(); });
    EXPECT_TRUE(settle());
    EXPECT_EQ(m_user->busyNotices(), 2);
    EXPECT_EQ(findDialogContent<VxApplicationSettingsDialog>(), dialog);
    EXPECT_EQ(projectUnits(), VX::Data::VxDisplayUnits::Metric);
    // Neither of the two refused attempts may have touched a file, the settings in force or the
    // change counter.
    EXPECT_EQ(fingerprints(), before);
    EXPECT_EQ(m_counter->applicationSettingsChanged, 0);
    EXPECT_FALSE(m_log.contains("TryLockError"));

    ASSERT_TRUE(click(dialog->getOkButton()));
    EXPECT_EQ(findDialogContent<VxApplicationSettingsDialog>(), nullptr);
    // Nothing was chosen again before this Ok, so Imperial comes from the edits that survived the
    // refused attempt.
    EXPECT_EQ(projectUnits(), VX::Data::VxDisplayUnits::Imperial);
}

TEST_F(ApplicationSettingsDialogTest, OpeningStopsPlaybackAndPlacesTheTabsAndButtons)
{
    auto* audio = InterfaceManager::getTypedInterface<VxIAudioController>();
    audio->startPlayback();
    // Playback has to be seen running first; otherwise the check that opening the dialog stops it
    // would pass without anything having played.
    ASSERT_TRUE(pumpUntil([&] { return audio->isPlaying(); }));
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return !audio->isPlaying(); }));

    // A second dialog, made directly and without a window, so that its size can be set freely and
    // the layout checked against exact numbers.
    VxApplicationSettingsDialog dialog;
    dialog.setSize(700, 450);
    // With 700 by 450, Ok ends at 680 and 440, leaving 20 at the right and 10 below. Cancel ends
    // at 575, 5 before Ok, and the tabs end at 405, 10 above the buttons.
    EXPECT_EQ(dialog.getOkButton().getBounds(), juce::Rectangle<int>(580, 415, 100, 25));
    EXPECT_EQ(dialog.getCancelButton().getBounds(), juce::Rectangle<int>(475, 415, 100, 25));
    EXPECT_EQ(dialog.getTabs().getBounds(), juce::Rectangle<int>(20, 20, 660, 385));
    EXPECT_FALSE(dialog.getTabs().getWantsKeyboardFocus());
    EXPECT_EQ(dialog.getTabs().getTabContentComponent(0), &dialog.getGeneralPage());
    EXPECT_EQ(dialog.getTabs().getTabContentComponent(1), &dialog.getAudioDevicePage());
}

namespace
{
// True only when the keys sent from outside will arrive: the X server knows a window of this
// process with that title, and JUCE's own window for the content has the focus. Null content gives
// false, so it can be polled while a dialog is still coming up.
bool applicationSettingsWindowTakesKeys(juce::Component* content, const std::string& title)
{
    auto* window = content == nullptr ? nullptr : content->getTopLevelComponent();
    return window != nullptr && !Quorvin::Test::findWindow(::getpid(), title).empty() && window->getPeer() != nullptr
           && window->getPeer()->isFocused();
}
} // namespace

// Ctrl pressed for Ctrl+P while the save-preset dialog, just dismissed with Escape, still had the keyboard: the
// dialog is deleted before its window hands on the key's release, so JUCE never hears of it and took every later
// key with Ctrl, Escape for Ctrl+Escape, which the settings do not take. The settings still close on Escape.
TEST_F(ApplicationSettingsDialogTest, EscapeClosesThemAfterTheSavePresetDialogWentWithCtrlDown)
{
    // As in the application: without it the key's events that a repaint read into Xlib's queue wait for the next input.
    VX::Main::VxDispatchLoopWake wake;
    // Asks what JUCE believes about Ctrl, not what the keyboard's state is. The test is about the
    // two drifting apart.
    const auto ctrlHeld = [] { return juce::ModifierKeys::currentModifiers.isCtrlDown(); };
    Quorvin::Test::runTool({"xdotool", "mousemove", "0", "0", "key", "ctrl"});
    // The rounds start only once JUCE sees Ctrl as up, so that a state left from before cannot be
    // mistaken for one produced here.
    ASSERT_TRUE(pumpUntil([&] { return !ctrlHeld(); }, std::chrono::seconds(30)));
    for (int round = 1; round <= 5; ++round)
    {
        SCOPED_TRACE(round);
        m_dialogs->showSavePresetDialog(m_main.get());
        auto* savePreset = findDialogContent<VX::UI::VxSavePresetDialog>();
        ASSERT_NE(savePreset, nullptr);
        // Both are needed: the window must have the keyboard and the title editor the focus within
        // it, or the typed text would go elsewhere.
        ASSERT_TRUE(pumpUntil([&] {
            return applicationSettingsWindowTakesKeys(savePreset, "^Save User Preset$")
                   && savePreset->getTitleEditor().hasKeyboardFocus(false);
        }, std::chrono::seconds(30)));
        Quorvin::Test::runTool({"xdotool", "type", "KB2"});
        // Waiting for the text proves that key events really reach this dialog before Ctrl is
        // pressed.
        ASSERT_TRUE(pumpUntil([&] { return savePreset->getTitleEditor().getText().contains("KB2"); },
                              std::chrono::seconds(30)))
            << savePreset->getTitleEditor().getText();
        Quorvin::Test::runTool({"xdotool", "keydown", "ctrl"});
        // JUCE must have registered Ctrl as down before the dialog goes; otherwise there would be
        // no stale state for the rest of the round to deal with.
        ASSERT_TRUE(pumpUntil(ctrlHeld, std::chrono::seconds(30)));
        // Dismissed as Escape dismisses it; Ctrl comes up once the dialog is gone.
        savePreset->closeDialog(2);
        ASSERT_TRUE(pumpUntil([this] { return findDialogContent<VX::UI::VxSavePresetDialog>() == nullptr; }));
        // Released only after the dialog is confirmed gone, so the dialog's window can no longer
        // pass the release on.
        Quorvin::Test::runTool({"xdotool", "keyup", "ctrl"});
        ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());

        auto* settings = open();
        ASSERT_NE(settings, nullptr);
        // Escape must not be sent before the settings window has the keyboard, or a failure to
        // close would say nothing about Ctrl.
        ASSERT_TRUE(pumpUntil([&] { return applicationSettingsWindowTakesKeys(settings, "^Application Settings$"); },
                              std::chrono::seconds(30)));
        // The stale Ctrl has to be cleared by now. This is an EXPECT, so the Escape below is tried
        // even when it fails, and the test reports both results.
        EXPECT_TRUE(pumpUntil([&] { return !ctrlHeld(); }, std::chrono::seconds(10)));
        Quorvin::Test::runTool({"xdotool", "key", "Escape"});
        ASSERT_TRUE(pumpUntil([this] { return findDialogContent<VxApplicationSettingsDialog>() == nullptr; },
                              std::chrono::seconds(10)));
    }
}
} // namespace
