#pragma once

#include "UserInterface/Common/VxIUserInteraction.h"

#include <functional>
#include <memory>

namespace VX::UI
{
// Asks with JUCE alert windows and file choosers. Holds nothing but the way it runs a file chooser, so any
// number of instances may exist; most callers take the one in force from getActiveUserInteraction.
class VxUserInteraction : public VxIUserInteraction
{
public:
    // What a project file chooser is asked to show; flags are juce::FileBrowserComponent flags.
    struct FileChooserRequest
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        int flags = 0;
    };
    // Shows the chooser and answers the chosen file, or an empty file when the user cancelled.
    using FileChooserRunner = std::function<juce::File(const FileChooserRequest&)>;

    // Uses JUCE's own file chooser.
    VxUserInteraction();
    explicit VxUserInteraction(FileChooserRunner runner);

    // The replacement while one is installed (automated tests), otherwise the shared instance.
    static std::shared_ptr<VxIUserInteraction> getActiveUserInteraction();
    // The shared instance, created on first use; dropped when the run level becomes Shutdown.
    static std::shared_ptr<VxIUserInteraction> getUserInteractionPtr();
    // Makes the shared instance the one that layers below the user interface reach; answers the source it
    // replaces.
    static std::function<std::shared_ptr<VxIUserInteraction>()> installSharedInstance();

    // For a quit that nobody may be there to answer, once quitting has begun: the question boxes open on the
    // message thread close and their questions take their fallback answers. whenAnswered is posted to the
    // message thread once the last of them has returned to its asker, at once when none is open. Message
    // thread only.
    static void closeOpenQuestions(std::function<void()> whenAnswered);
    // Whether a question asked on any thread has not yet returned to its asker, also one still waiting to be shown.
    // A file chooser counts as a question.
    static bool isQuestionUnanswered();
    // Runs a question that shows its window elsewhere (a file chooser) as the boxes are run: not once quitting has
    // begun, and counted as open until it has returned, so that closeOpenQuestions waits for it. Answers whether the
    // question stands: false when it was not asked, or when quitting began before it returned. Message thread only.
    static bool askAsQuestion(const std::function<void()>& ask);
    // Counts as an unanswered question while it lives: around a synchronous box or chooser shown elsewhere. Its
    // modal loop goes on handling messages for a moment after the box has closed, before the asker has the answer.
    class UnansweredScope
    {
    public:
        UnansweredScope();
        ~UnansweredScope();
        UnansweredScope(const UnansweredScope&) = delete;
        UnansweredScope& operator=(const UnansweredScope&) = delete;
    };

    VxUserResponse showAlertSaveProject(juce::Component* parent) override;
    VxUserResponse showAlertApplySettings() override;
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
    void showError(juce::Component* parent, std::shared_ptr<ErrorHandling::VxErrorData_Base> error) override;

private:
    FileChooserRunner m_run_file_chooser;
};
} // namespace VX::UI
