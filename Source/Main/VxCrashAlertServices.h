#pragma once

namespace VX::Main
{
// For the process that shows a crashed Quorvin's crash alert: the send-crash-log dialog behind its
// "Send..." button, with the few services the dialog works with (messages, texts, errors, configuration,
// the thread pool). They start when the dialog is first made and never open a log file of their own; the
// crashed process's log is what gets sent. The alert and the dialog stand over the crashed main window.
class VxCrashAlertServices
{
public:
    VxCrashAlertServices() = delete;

    static void installSendCrashLogDialog();
    // The alert box in the application's look, with the style's alert icons.
    static void installCrashAlertLook();
    // Ends the services, if the dialog started them, while logging still runs: left to the end of the process,
    // the error handler's receiver would unregister and log after the logger has gone.
    static void stopAlertServices();
};
} // namespace VX::Main
