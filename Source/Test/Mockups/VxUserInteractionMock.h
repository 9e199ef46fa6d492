#pragma once

#include "UserInterface/Common/VxIUserInteraction.h"

#include <atomic>
#include <mutex>

namespace VX::Test
{
class VxITestManager;
}

namespace VX::Test::Mockups
{
// Answers every user prompt at once with a scripted answer while automated tests run: questions return
// their stored answer (all No at first), the project file choosers their stored files, message boxes are
// swallowed, and errors are shown only when the test manager asks for visible windows. Answers and files
// may be set on one thread while another asks.
class VxUserInteractionMock : public UI::VxIUserInteraction
{
public:
    // Clears the stop-on-error flag for the steps that expect errors; the flag is set again at its end.
    class ScopedDisableStopOnError
    {
    public:
        explicit ScopedDisableStopOnError(VxUserInteractionMock* mock);
        virtual ~ScopedDisableStopOnError();

        ScopedDisableStopOnError(const ScopedDisableStopOnError&) = delete;
        ScopedDisableStopOnError& operator=(const ScopedDisableStopOnError&) = delete;

    private:
        VxUserInteractionMock* m_mock;
    };

    // The test manager asked whether errors are shown; without one the registry's is asked at each error.
    explicit VxUserInteractionMock(const VxITestManager* testManager = nullptr);

    UI::VxUserResponse showAlertSaveProject(juce::Component* parent) override;
    UI::VxUserResponse showAlertApplySettings() override;
    bool showAlertUseMarkers(const juce::String& fileName) override;
    bool showAlertCorruptPreset(const juce::String& presetName) override;
    bool showAlertOverwritePreset(const juce::String& presetName) override;
    bool showAlertDeletePreset(const juce::String& presetName) override;
    bool showAlertGrooveMustUpdate(juce::Component* parent) override;
    bool showAlertGrooveShouldUpdate(juce::Component* parent) override;
    bool showCrashDialogAtCrash() override;
    bool showCrashDialogAtStart() override;
    juce::File showDialogOpenProject() override;
    juce::File showDialogSaveProject() override;
    void showMessageBoxAsync(juce::MessageBoxIconType icon, juce::String title, juce::String message,
                             juce::String buttonText) override;
    void showAlertPresetNameAlreadyExisting(std::string presetName) override;
    void showMessageBox(juce::Component* parent, juce::MessageBoxIconType icon, std::string title, bool modal,
                        std::string message) override;
    // Shows the error only while the test manager wants visible windows; with the stop-on-error flag set it
    // then breaks into an attached debugger, and only logs without one.
    void showError(juce::Component* parent, std::shared_ptr<ErrorHandling::VxErrorData_Base> error) override;

    // A value of VxUserResponse as int: Cancel 0, Yes 1, No 2.
    void setSaveProjectAnswer(int answer);
    int getSaveProjectAnswer() const;
    void setOpenProjectFile(const juce::File& file);
    void setSaveProjectFile(const juce::File& file);
    void setStopOnError(bool stop);
    bool isStopOnError() const;

private:
    // Yes is the first button of a two-button question; every other answer stands for the second.
    static bool isYes(const std::atomic<int>& answer);
    static UI::VxUserResponse toResponse(const std::atomic<int>& answer);
    bool isShowingWindows() const;

    std::atomic<int> m_answer_save_project{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_apply_settings{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_use_markers{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_corrupt_preset{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_overwrite_preset{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_delete_preset{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_groove_must_update{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_groove_should_update{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_crash_dialog_at_crash{static_cast<int>(UI::VxUserResponse::No)};
    std::atomic<int> m_answer_crash_dialog_at_start{static_cast<int>(UI::VxUserResponse::No)};
    mutable std::mutex m_files_mutex;
    juce::File m_open_project_file;
    juce::File m_save_project_file;
    std::atomic<bool> m_stop_on_error{true};
    const VxITestManager* m_test_manager;
};
} // namespace VX::Test::Mockups
