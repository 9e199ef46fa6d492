#pragma once

#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxEventProjectProcessing.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace VX::Main
{
class MainComponent;
}

namespace VX::ErrorHandling
{
class VxErrorData_Base;
}

namespace VX::Lifecycle
{
// Decides whether and how the application ends when a quit is asked for: stops the thumbnail work, refuses
// while the main window is busy processing, asks about unsaved work (a save runs first, in a job that asks
// for the quit again), keeps the window geometry in the application settings and ends the message loop.
// Member of the main component; message thread only, except the save-then-quit job.
class VxShutDownHandler : public VxMessageListener<VxShutDownHandler>
{
public:
    // What finally ends the message loop with the exit code.
    using LoopQuit = std::function<void(ApplicationExitCode)>;

    explicit VxShutDownHandler(Main::MainComponent* owner);

    void onShutDownApplication(const VxMessageShutDownApplication& message);
    void shutdownInitiated(ApplicationExitCode exitCode, std::string reason, bool force);
    // True when the shutdown must not go on now: cancelled by the user, or waiting for a save to end.
    bool checkForUnsavedData(ApplicationExitCode exitCode);
    // Keeps the window geometry in the settings and writes them; answers the write's failure, none once written.
    std::shared_ptr<ErrorHandling::VxErrorData_Base> saveApplicationSettings();
    void quit(ApplicationExitCode exitCode);

    // Asks again for a forced quit that was refused while processing ran; called when processing has ended.
    // Answers whether one was asked for again.
    bool reissueRefusedForcedQuit();
    // A quit asked for has not ended yet: it waits for its save to end, or, refused while processing ran, for the
    // processing to end.
    bool isQuitUnderway() const { return m_quit_awaiting_save || m_refused_forced_quit.has_value(); }

    // By default the application's return value is set and the framework asked to quit. Answers the previous
    // one; tests install one of their own to keep their message loop.
    static LoopQuit installLoopQuit(LoopQuit loopQuit);

private:
    void reportSettingsWriteFailure(const std::shared_ptr<ErrorHandling::VxErrorData_Base>& failure, bool force);
    void launchSaveThenQuit(std::shared_ptr<VxEventSaveProject> saveEvent, ApplicationExitCode exitCode);

    Main::MainComponent* m_owner;
    // A forced request (an error to end on, a finished save) is not dropped when refused: it must end the run.
    std::optional<std::pair<ApplicationExitCode, std::string>> m_refused_forced_quit;
    std::atomic<bool> m_quit_awaiting_save{false};
};
} // namespace VX::Lifecycle
