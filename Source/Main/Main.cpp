#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
#include "Main/QuorvinApplication.h"
#include "Main/VxCrashAlertServices.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserChildProcess.h"

#include <csignal>

JUCE_CREATE_APPLICATION_DEFINE(VX::Main::QuorvinApplication)

int main(int argc, char* argv[])
{
    // The process of a page view in a help window: nothing of ours runs there.
    if (VX::UI::isWebBrowserChildProcessRequest(argc, argv))
        return VX::UI::runWebBrowserChildProcess(argc, argv);

    // A page view's process that has ended leaves its pipe closed; writing to it must fail, not end us.
    std::signal(SIGPIPE, SIG_IGN);

    // A crashed Quorvin starts itself again only to show the crash alert.
    if (VX::ErrorHandling::isCrashAlertProcessRequest(argc, argv))
    {
        VX::Main::VxCrashAlertServices::installSendCrashLogDialog();
        return VX::ErrorHandling::runCrashAlertProcess(argc, argv);
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
