/*
 * Replaces the user's side of each prompt with stored values, so a test run does not wait for
 * input. Test code sets an answer or file first, and the prompt method called later reads it at
 * that moment. Answers are atomics and need no lock, while the two files share a mutex because a
 * juce::File cannot be read and assigned at once from different threads. Errors take a longer
 * path: an optional real window, then a debugger break or a log line.
 */
#include "Test/Mockups/VxUserInteractionMock.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Common/VxUserInteraction.h"

#include <juce_core/juce_core.h>

#include <string_view>
#include <utility>

namespace VX::Test::Mockups
{
// The mock is used again in the destructor, so it must not be null and must outlive this object.
VxUserInteractionMock::ScopedDisableStopOnError::ScopedDisableStopOnError(VxUserInteractionMock* mock)
    : m_mock(mock)
{
    m_mock->setStopOnError(false);
}

// Also runs when an exception leaves the scope, so a throwing step does not leave the flag
// cleared. It sets the flag to true whatever it was before.
VxUserInteractionMock::ScopedDisableStopOnError::~ScopedDisableStopOnError()
{
    m_mock->setStopOnError(true);
}

VxUserInteractionMock::VxUserInteractionMock(const VxITestManager* testManager)
    : m_test_manager(testManager)
{
}

// Hands on the full answer, so Cancel stays distinct from No; the yes/no questions below cannot
// tell these two apart.
UI::VxUserResponse VxUserInteractionMock::showAlertSaveProject(juce::Component* /*parent*/)
{
    return toResponse(m_answer_save_project);
}

UI::VxUserResponse VxUserInteractionMock::showAlertApplySettings()
{
    return toResponse(m_answer_apply_settings);
}

bool VxUserInteractionMock::showAlertUseMarkers(const juce::String& /*fileName*/)
{
    return isYes(m_answer_use_markers);
}

bool VxUserInteractionMock::showAlertCorruptPreset(const juce::String& /*presetName*/)
{
    return isYes(m_answer_corrupt_preset);
}

bool VxUserInteractionMock::showAlertOverwritePreset(const juce::String& /*presetName*/)
{
    return isYes(m_answer_overwrite_preset);
}

bool VxUserInteractionMock::showAlertDeletePreset(const juce::String& /*presetName*/)
{
    return isYes(m_answer_delete_preset);
}

bool VxUserInteractionMock::showAlertGrooveMustUpdate(juce::Component* /*parent*/)
{
    return isYes(m_answer_groove_must_update);
}

bool VxUserInteractionMock::showAlertGrooveShouldUpdate(juce::Component* /*parent*/)
{
    return isYes(m_answer_groove_should_update);
}

bool VxUserInteractionMock::showCrashDialogAtCrash()
{
    return isYes(m_answer_crash_dialog_at_crash);
}

bool VxUserInteractionMock::showCrashDialogAtStart()
{
    return isYes(m_answer_crash_dialog_at_start);
}

// Returns a copy made under the lock; until a file is set this is a default-constructed
// juce::File.
juce::File VxUserInteractionMock::showDialogOpenProject()
{
    std::lock_guard lock(m_files_mutex);
    return m_open_project_file;
}

juce::File VxUserInteractionMock::showDialogSaveProject()
{
    std::lock_guard lock(m_files_mutex);
    return m_save_project_file;
}

void VxUserInteractionMock::showMessageBoxAsync(juce::MessageBoxIconType /*icon*/, juce::String /*title*/,
                                                juce::String /*message*/, juce::String /*buttonText*/)
{
}

void VxUserInteractionMock::showAlertPresetNameAlreadyExisting(std::string /*presetName*/)
{
}

void VxUserInteractionMock::showMessageBox(juce::Component* /*parent*/, juce::MessageBoxIconType /*icon*/,
                                           std::string /*title*/, bool /*modal*/, std::string /*message*/)
{
}

void VxUserInteractionMock::showError(juce::Component* parent, std::shared_ptr<ErrorHandling::VxErrorData_Base> error)
{
    // The real window comes before the break, so the error has been handed to the user interface
    // when the debugger stops the process.
    if (isShowingWindows())
        UI::VxUserInteraction().showError(parent, error);
    if (m_stop_on_error)
    {
        if (juce::Process::isRunningUnderDebugger())
        {
            JUCE_BREAK_IN_DEBUGGER
        }
        else
        {
            // A break without a debugger would end the process: the run goes on and the error stays logged.
            StringConcatCustom line;
            line.append(std::string_view("VxUserInteractionMock::showError : stop on error without a debugger"));
            logMessage(LogLevelDebug, VxLogCategory::Test, line);
        }
    }
    // The pointer was passed by value, so this gives up only this call's share; other owners keep
    // the error data.
    error.reset();
}

// Only this answer has a setter; the others keep their initial No, so their questions return No or
// false. The number is stored unchecked and cast to VxUserResponse when the prompt is asked.
void VxUserInteractionMock::setSaveProjectAnswer(int answer)
{
    m_answer_save_project = answer;
}

int VxUserInteractionMock::getSaveProjectAnswer() const
{
    return m_answer_save_project;
}

void VxUserInteractionMock::setOpenProjectFile(const juce::File& file)
{
    std::lock_guard lock(m_files_mutex);
    m_open_project_file = file;
}

void VxUserInteractionMock::setSaveProjectFile(const juce::File& file)
{
    std::lock_guard lock(m_files_mutex);
    m_save_project_file = file;
}

void VxUserInteractionMock::setStopOnError(bool stop)
{
    m_stop_on_error = stop;
}

bool VxUserInteractionMock::isStopOnError() const
{
    return m_stop_on_error;
}

// With Cancel 0, Yes 1 and No 2, a stored 1 gives true, and 0 or 2 gives false.
bool VxUserInteractionMock::isYes(const std::atomic<int>& answer)
{
    return answer == static_cast<int>(UI::VxUserResponse::Yes);
}

UI::VxUserResponse VxUserInteractionMock::toResponse(const std::atomic<int>& answer)
{
    return static_cast<UI::VxUserResponse>(answer.load());
}

// A manager given at construction takes precedence over the registry's; if neither exists, no
// window is shown.
bool VxUserInteractionMock::isShowingWindows() const
{
    const auto* testManager = m_test_manager != nullptr ? m_test_manager : InterfaceManager::getTypedInterface<VxITestManager>();
    return testManager != nullptr && testManager->isShowUserInteractionWindows();
}
} // namespace VX::Test::Mockups
