#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::Lifecycle
{
class VxStartupHandlerProxy;
}

namespace VX::Main
{
class MainWindow;
class VxSingleInstance;
class VxStopSignalWatcher;
class VxOpenGLDriverWarmUp;
class VxDispatchLoopWake;
class VxProjectOpenHandOver;

// The application object: JUCE creates it, runs its message loop and returns its exit code. It brings the
// process up in seven steps and tears it down again; a process started while another one of the same
// user runs hands its command line over and ends.
class QuorvinApplication : public juce::JUCEApplication
{
public:
    QuorvinApplication();
    ~QuorvinApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    // True, so that the framework's machine-wide check lets every process through: the per-user check of
    // VxSingleInstance decides instead, in initialise.
    bool moreThanOneInstanceAllowed() override;

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void unhandledException(const std::exception* exception, const juce::String& sourceFilename,
                            int lineNumber) override;

private:
    void startupSequence();
    void stepConfigureLogging(Lifecycle::VxStartupHandlerProxy& startup);
    void stepCommandLineFirstPhase(Lifecycle::VxStartupHandlerProxy& startup);
    void stepRegisterCrashHandlers(Lifecycle::VxStartupHandlerProxy& startup);
    void stepCreateComponents(Lifecycle::VxStartupHandlerProxy& startup);
    void stepCreateMainWindow(Lifecycle::VxStartupHandlerProxy& startup);
    void stepRunLevelRunning(Lifecycle::VxStartupHandlerProxy& startup);
    void stepPostInitialisation(Lifecycle::VxStartupHandlerProxy& startup);
    // Loads the OpenGL driver on a thread of its own, then lets the views attach their contexts.
    void startOpenGLDriverWarmUp();

    // The later process: hands its command line to the running one, tells the user and quits.
    void runAsSecondInstance();
    void shutdownInitialisedApplication();
    // SIGTERM or SIGINT: ends the run without asking anything.
    void stopRequested();
    void logExitCode();

    std::unique_ptr<VxSingleInstance> m_single_instance;
    std::unique_ptr<VxStopSignalWatcher> m_stop_signal_watcher;
    std::unique_ptr<VxOpenGLDriverWarmUp> m_opengl_driver_warm_up;
    std::unique_ptr<MainWindow> m_main_window;
    std::unique_ptr<VxDispatchLoopWake> m_dispatch_loop_wake;
    std::unique_ptr<VxProjectOpenHandOver> m_project_open_hand_over;
    // Until the start is done: a project handed over meanwhile waits for it.
    std::shared_ptr<const void> m_start_under_way;
    bool m_initialised = false;
};
} // namespace VX::Main
