#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace VX::Main
{
// Opens the project file that a later start of the program handed over, through the Open command as if the user
// had chosen the file there: unsaved work is asked about first. The project is never replaced while anything is
// open over it (a dialog, a chooser, a question, the progress window, an inline editor), while work begun for it
// is under way (the start, a save and what follows it, processing) or while the Open command is disabled: the
// file waits until the way is free. Only one project can be open, so a file handed over later takes the place of a
// waiting one; the same file handed over again while it waits or while its open is under way is opened once. A quit
// gives a waiting file up. Message thread only.
class VxProjectOpenHandOver : private juce::Timer, private juce::AsyncUpdater
{
public:
    struct Hooks
    {
        // A few words naming what holds the open back; empty when it may go ahead.
        std::function<juce::String()> whatHoldsOpenBack;
        // The program has begun to end.
        std::function<bool()> isQuitting;
        // The Open command with the file.
        std::function<void(const juce::File&)> open;
    };

    explicit VxProjectOpenHandOver(Hooks hooks);
    // The application's own: the open windows, the Open command's state and the main window's quit.
    VxProjectOpenHandOver();
    ~VxProjectOpenHandOver() override;

    VxProjectOpenHandOver(const VxProjectOpenHandOver&) = delete;
    VxProjectOpenHandOver& operator=(const VxProjectOpenHandOver&) = delete;

    // Takes the handed-over command line: its project file opens now or once the way is free. A command line that
    // names no project file that exists is logged and dropped.
    void handOver(const juce::String& commandLine);
    // Gives up a waiting file, as the quit does.
    void giveUp(const juce::String& reason);

    bool isWaiting() const { return m_waiting != juce::File(); }
    juce::File getWaitingFile() const { return m_waiting; }
    // An open begun here whose work has not been seen to end yet.
    bool isOpening() const { return m_opening != juce::File(); }

    // The project file a handed-over command line names, read as the program reads its own; none, with the reason
    // logged, when it names no existing file by an absolute path.
    static juce::File findProjectFile(const juce::String& commandLine);

    static constexpr int retryIntervalMilliseconds = 100;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void openWhenFree();
    void lookAgainLater();
    bool isOpenUnderWay(const juce::File& file);

    Hooks m_hooks;
    juce::File m_waiting;
    juce::File m_opening;
    juce::String m_logged_hold;
};
} // namespace VX::Main
