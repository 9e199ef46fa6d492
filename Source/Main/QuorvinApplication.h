#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::Main
{
class MainWindow;
class VxStopSignalWatcher;

// The application object: JUCE creates it, runs its message loop and returns its exit code.
class QuorvinApplication : public juce::JUCEApplication
{
public:
    QuorvinApplication();
    ~QuorvinApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;

private:
    // The actions of the command line that act while the process starts.
    void runCommandLineFirstPhase();
    // Crashes on any thread write a dump into the temporary data folder and the crash report into the log.
    void registerCrashHandlers();

    std::unique_ptr<VxStopSignalWatcher> m_stop_signal_watcher;
    std::unique_ptr<MainWindow> m_main_window;
};
} // namespace VX::Main
