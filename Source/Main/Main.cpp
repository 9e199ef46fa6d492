#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
#include "Main/QuorvinApplication.h"
#include "Main/VxCrashAlertServices.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserChildProcess.h"

#include <csignal>

JUCE_CREATE_APPLICATION_DEFINE(VX::Main::QuorvinApplication)

int main(int argc, char* argv[])
{
    VX::UI::makeStartNameAbsolute(argv);
    // The process of a page view in a help window: nothing of ours runs there.
    if (VX::UI::isWebBrowserChildProcessRequest(argc, argv))
        return VX::UI::runWebBrowserChildProcess(argc, argv);

    // A page view that has ended must fail the write of its next command, not end Quorvin.
    std::signal(SIGPIPE, SIG_IGN);

    // A crashed Quorvin starts itself again only to show the crash alert.
    if (VX::ErrorHandling::isCrashAlertProcessRequest(argc, argv))
    {
        VX::Main::VxCrashAlertServices::installCrashAlertLook();
        VX::Main::VxCrashAlertServices::installSendCrashLogDialog();
        const int exitCode = VX::ErrorHandling::runCrashAlertProcess(argc, argv);
        VX::Main::VxCrashAlertServices::stopAlertServices();
        return exitCode;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
