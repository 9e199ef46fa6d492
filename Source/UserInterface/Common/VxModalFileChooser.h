#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/types.h>

#include <memory>
#include <vector>

namespace VX::UI
{
class VxDesktopChooserWindow;

// Runs every file chooser of the application, JUCE's own or the desktop's (zenity or kdialog, which JUCE starts as a
// process of their own), as a modal window like every dialog: while it is open no other window of the application
// takes input and no command runs, a click on a blocked window brings the chooser up, and it has the keys when it
// opens. One is open at a time, and a quit ends it. An invisible component of its own holds the modal state, since
// JUCE enters none for a desktop chooser and only runs a dispatch loop until its process ends.
class VxModalFileChooser : private juce::Component, private juce::Timer
{
public:
    struct Request
    {
        juce::String title;
        juce::File start;
        juce::String patterns;
        int flags = 0; // juce::FileBrowserComponent flags
        bool desktopChooser = true; // where the desktop offers one; JUCE's own otherwise
    };

    // Shows the chooser and handles messages until it is answered. Answers the chosen files; none when the user
    // cancelled, when another chooser is open (no second one opens), or when a quit began or ended it. Counts as an
    // unanswered question until it returns. Message thread only.
    static juce::Array<juce::File> choose(const Request& request);
    // Ends the open chooser, if any, as cancelled: for a quit nobody may be there to answer. Message thread only.
    static void cancelOpenChooser();

    ~VxModalFileChooser() override;

private:
    explicit VxModalFileChooser(const Request& request);

    juce::Array<juce::File> run();
    void launch();
    void handKeysToOwnChooser();
    void timerCallback() override;
    void inputAttemptWhenModal() override;
    void endChooser();

    Request m_request;
    std::unique_ptr<juce::FileChooser> m_chooser;
    std::vector<pid_t> m_desktop_processes;
    std::unique_ptr<VxDesktopChooserWindow> m_desktop_window;
    juce::Array<juce::File> m_chosen;
    bool m_answered = false;
    bool m_placed = false;
};
} // namespace VX::UI
