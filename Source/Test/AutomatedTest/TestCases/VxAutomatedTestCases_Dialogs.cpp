/*
 * Drives the application's dialogs from a test thread: two sweeps over the layout settings, one
 * changing the project and one changing the open dialog's working copy, then a pass that opens and
 * closes a list of dialogs. Window lookups and dialog calls are handed to the message thread
 * through VxMainThreadTask, and closing goes through an asynchronous message. The helpers look at
 * the real desktop windows, so a dialog counts as open only when its window is found there. A stop
 * request ends the waits and the sweeps early.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Dialogs.h"

#include "Components/ProjectData/ProjectSettings/VxLayoutSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/TestCases/VxLayoutSettingsSweep.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Utilities/VxTestDialogData_LayoutSettings.h"
#include "Test/Utilities/VxTestVerify.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "UserInterface/Windows/LayoutSettings/VxLayoutSettingsDialog.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace VX::Test::AutomatedTest
{
namespace
{
using UI::VxDialogId;

void logDialogsTestCasesLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelDebug, VxLogCategory::Test, line);
}

// The main window's content component (message thread): the content of the one document window that is no
// dialog; nullptr while there is none.
juce::Component* dialogsTestMainContent()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
    {
        auto* window = dynamic_cast<juce::DocumentWindow*>(desktop.getComponent(index));
        // A DialogWindow is itself a DocumentWindow, so the first cast alone would also accept
        // open dialogs.
        if (window == nullptr || dynamic_cast<juce::DialogWindow*>(window) != nullptr)
            continue;
        if (auto* content = window->getContentComponent())
            return content;
    }
    return nullptr;
}

// The working copy that the test hook names (message thread), but only while it belongs to a layout-settings
// dialog that is showing: an empty hook, or one left by another dialog, gives nullptr.
Data::VxLayoutSettings* dialogsTestOpenLayoutSettings()
{
    auto* registered = Util::VxTestDialogData_LayoutSettings::getInstance().getLayoutSettings();
    if (registered == nullptr)
        return nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
    {
        auto* window = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(index));
        if (window == nullptr || !window->isVisible())
            continue;
        if (auto* dialog = dynamic_cast<UI::VxLayoutSettingsDialog*>(window->getContentComponent()))
            if (&dialog->getWorkingCopy() == registered)
                return registered;
    }
    return nullptr;
}

// Edits the open dialog's working copy on the message thread, as the dialog's own controls do. What the
// previous apply started runs first: its announcement reloads the working copy from the project, and after
// the edit that reload would undo it.
bool editOpenLayoutSettings(const VxLayoutSettingsSweep::Edit& edit)
{
    Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [] {});
    bool reached = false;
    // Capturing the locals by reference is sound only because this call blocks until the lambda
    // has run. reached stays false when no matching dialog is open, and then no edit has been
    // made.
    Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [&edit, &reached] {
        auto* settings = dialogsTestOpenLayoutSettings();
        if (settings == nullptr)
            return;
        reached = true;
        // Has to stay alive across the edit call, so that the assignment happens under the
        // dialog's own change info.
        const Data::VxNotificationChangeInfo scope(
            static_cast<Data::NotificationAction>(UI::VxLayoutSettingsDialog::changeInfo));
        edit(*settings);
    });
    return reached;
}

// Searches depth first, the component itself and then its children, because the dialog may sit at
// any depth below the window. Like the window lookups, it belongs on the message thread.
bool dialogsTestHoldsDialog(juce::Component& component, VxDialogId dialogId)
{
    if (auto* dialog = dynamic_cast<UI::VxIDialogBase*>(&component); dialog != nullptr && dialog->getDialogId() == dialogId)
        return true;
    for (auto* child : component.getChildren())
        if (dialogsTestHoldsDialog(*child, dialogId))
            return true;
    return false;
}

// Whether a window of the dialog is on the display (message thread): a showing top-level window with a
// native window of its own that holds a dialog of that id.
bool dialogsTestWindowShows(VxDialogId dialogId)
{
    for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows(); ++index)
    {
        auto* window = juce::TopLevelWindow::getTopLevelWindow(index);
        if (window != nullptr && window->isShowing() && window->getPeer() != nullptr
            && dialogsTestHoldsDialog(*window, dialogId))
            return true;
    }
    return false;
}

// Waits, within the bound, until the dialog's window shows or is gone; whether it got there.
bool waitForDialogsTestWindow(VxDialogId dialogId, bool shows, std::chrono::milliseconds wait)
{
    // The window state is read before the deadline is tested, so even a wait of 0 ms gets one
    // check. A steady clock keeps changes of the system time out of the bound.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;)
    {
        bool reached = false;
        Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [dialogId, shows, &reached] {
            reached = dialogsTestWindowShows(dialogId) == shows;
        });
        // A stop request or the deadline returns the last reading, so the result is true only if
        // the wanted state was really seen.
        if (reached || VxAutomatedTests::isStopRequested() || std::chrono::steady_clock::now() >= deadline)
            return reached;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void verifyDialogsTestWindow(VxDialogId dialogId, bool shows, std::chrono::milliseconds wait)
{
    if (waitForDialogsTestWindow(dialogId, shows, wait))
        return;
    // Logged before the failing verify, so that the log names the dialog and the direction that
    // failed.
    logDialogsTestCasesLine("The window of dialog " + std::to_string(static_cast<int>(dialogId))
                            + (shows ? " did not come up." : " did not go."));
    Util::VxTestVerify::verify(false);
}

// Only posts the message and returns; the window may still be up afterwards. A caller that depends
// on its being gone has to wait for that, as openAndCloseAllDialog does.
void postDialogsTestClose(VxDialogId dialogId)
{
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(dialogId));
}
} // namespace

VxAutomatedTestCases_Dialogs::VxAutomatedTestCases_Dialogs() : VxAutomatedTestCasesBase(TestCasesId::Dialogs)
{
    // Asking first lets the group be built where no VxIDialogs is registered; the methods that
    // open dialogs test the pointer again before using it.
    if (InterfaceManager::isInterfaceRegistered<UI::VxIDialogs>())
        m_dialogs = InterfaceManager::getTypedInterface<UI::VxIDialogs>();
}

VxAutomatedTestCases_Dialogs::~VxAutomatedTestCases_Dialogs() = default;

void VxAutomatedTestCases_Dialogs::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    // The dialog tests take nothing from the parameters, so this reference is given up before they
    // start.
    parameters.reset();
    testLayoutSettingsDialog_SetFromOutside();
    testLayoutSettingsDialog_SetFromInside();
    openAndCloseAllDialogs();
}

// Changes the project's layout directly while the dialog is open. The write lock is held for the
// whole sweep, pauses included, and the inner block releases it before the close message is
// posted.
void VxAutomatedTestCases_Dialogs::testLayoutSettingsDialog_SetFromOutside()
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    openLayoutSettingsDialogAndWait();
    {
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        auto& layout = lock.getAccess().getProjectSettings().m_layout;
        VxLayoutSettingsSweep sweep(
            [&layout](const VxLayoutSettingsSweep::Edit& edit) {
                // Reports success without a check, since the layout reference stays in use only
                // while the lock above is held; this sweep can be ended by the pause callback
                // instead.
                edit(layout);
                return true;
            },
            [this](Data::ItemId) { return pauseAfterAssignment(); });
        if (sweep.runSweepOne())
            sweep.runSweepTwo();
    }
    postDialogsTestClose(VxDialogId::LayoutSettings);
}

// Changes the working copy of the open dialog and applies it after each assignment, so that the
// values travel from the dialog to the project, the opposite way to
// testLayoutSettingsDialog_SetFromOutside.
void VxAutomatedTestCases_Dialogs::testLayoutSettingsDialog_SetFromInside()
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    openLayoutSettingsDialogAndWait();
    {
        // Covers this thread's part, from the check for the dialog to the posted close;
        // editOpenLayoutSettings opens a scope of its own on the message thread.
        const Data::VxNotificationChangeInfo scope(
            static_cast<Data::NotificationAction>(UI::VxLayoutSettingsDialog::changeInfo));
        bool open = false;
        Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(),
                                                  [&open] { open = dialogsTestOpenLayoutSettings() != nullptr; });
        // A missing dialog is logged and does not fail the test case; the close message is still
        // posted below.
        if (!open)
        {
            logDialogsTestCasesLine("No layout settings dialog is registered for the tests: its sweeps are skipped.");
        }
        else
        {
            VxLayoutSettingsSweep sweep(editOpenLayoutSettings, [this](Data::ItemId) {
                // The pause comes before the apply, so a stop request during it returns false and
                // leaves the last edit unapplied.
                if (!pauseAfterAssignment())
                    return false;
                Util::VxTestDialogData_LayoutSettings::getInstance().apply();
                return true;
            });
            // The second sweep runs only if the first returned true. A false result can come from
            // a vanished dialog or from a stop request, and only the first of these is worth the
            // log line.
            if (!(sweep.runSweepOne() && sweep.runSweepTwo()) && !VxAutomatedTests::isStopRequested())
                logDialogsTestCasesLine("The layout settings dialog went away: its sweeps end early.");
        }
        postDialogsTestClose(VxDialogId::LayoutSettings);
    }
}

void VxAutomatedTestCases_Dialogs::openAndCloseAllDialogs()
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    using UI::VxIDialogs;
    // Each opener is paired with the id its window is expected to carry. Help, acknowledgements
    // and what's new share WebPage, so each must be gone before the next opens; otherwise the old
    // window would satisfy the check for the new one.
    const std::vector<std::pair<VxDialogId, OpenFunction>> dialogs{
        {VxDialogId::SavePreset, [](VxIDialogs& d, juce::Component* parent) { d.showSavePresetDialog(parent); }},
        {VxDialogId::PresetManager, [](VxIDialogs& d, juce::Component* parent) { d.showPresetDialog(parent); }},
        {VxDialogId::ApplicationSettings,
         [](VxIDialogs& d, juce::Component* parent) { d.showApplicationSettings(parent); }},
        {VxDialogId::ProjectInfo, [](VxIDialogs& d, juce::Component* parent) { d.showProjectInfo(parent); }},
        {VxDialogId::Export, [](VxIDialogs& d, juce::Component* parent) { d.showExportDialog(parent); }},
        {VxDialogId::AnalysisSettings, [](VxIDialogs& d, juce::Component* parent) { d.showAnalysisSettings(parent); }},
        {VxDialogId::LayoutSettings, [](VxIDialogs& d, juce::Component* parent) { d.showLayoutSettings(parent); }},
        {VxDialogId::WebPage, [](VxIDialogs& d, juce::Component* parent) { d.showHelp(parent, juce::String()); }},
        {VxDialogId::WebPage, [](VxIDialogs& d, juce::Component* parent) { d.showAcknowledgements(parent); }},
        {VxDialogId::WebPage, [](VxIDialogs& d, juce::Component* parent) { d.showWhatsNew(parent); }},
        {VxDialogId::DebugSettings,
         [](VxIDialogs& d, juce::Component* parent) { d.showDebugSettingsDialog(parent); }},
        {VxDialogId::About, [](VxIDialogs& d, juce::Component* parent) { d.showAbout(parent); }},
    };
    for (const auto& [dialogId, openFunction] : dialogs)
        openAndCloseAllDialog(dialogId, openFunction);
}

// Opens one dialog, checks that its window appears, posts the close and checks that the window
// goes. The last check also clears the way for a following dialog with the same id.
void VxAutomatedTestCases_Dialogs::openAndCloseAllDialog(VxDialogId dialogId, const OpenFunction& openFunction)
{
    VX_PRECONDITION(m_dialogs != nullptr);
    auto* dialogs = m_dialogs;
    // Does not wait for the opener, so one that returns only when its dialog closes cannot block
    // this thread, which still has to post the close. The lambda may therefore run later and holds
    // its own copies of the pointer and the function.
    Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), [dialogs, open = openFunction] {
        if (dialogs != nullptr)
            open(*dialogs, dialogsTestMainContent());
    });
    // A fixed minimum time before the first check; the polling that follows adds up to
    // m_window_wait.
    std::this_thread::sleep_for(closeDelay);
    // The dialog must really have come up on the display and gone again: otherwise nothing here could fail.
    verifyDialogsTestWindow(dialogId, true, m_window_wait);
    postDialogsTestClose(dialogId);
    verifyDialogsTestWindow(dialogId, false, m_window_wait);
}

void VxAutomatedTestCases_Dialogs::openLayoutSettingsDialogAndWait()
{
    VX_PRECONDITION(m_dialogs != nullptr);
    auto* dialogs = m_dialogs;
    // Blocks until the show call has returned, so the sweeps start after it. It does not check
    // that a window appeared; testLayoutSettingsDialog_SetFromInside looks for the dialog itself.
    Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [dialogs] {
        if (dialogs != nullptr)
            dialogs->showLayoutSettings(dialogsTestMainContent());
    });
}

// Gives each assignment time to take effect on screen and tells the sweep whether to go on. The
// stop flag is read after the sleep, so a request made during the pause counts at once.
bool VxAutomatedTestCases_Dialogs::pauseAfterAssignment() const
{
    std::this_thread::sleep_for(m_assignment_pause);
    return !VxAutomatedTests::isStopRequested();
}
} // namespace VX::Test::AutomatedTest
