#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
#include "Main/QuorvinApplication.h"
#include "Main/VxCrashAlertServices.h"

JUCE_CREATE_APPLICATION_DEFINE(VX::Main::QuorvinApplication)

int main(int argc, char* argv[])
{
    // A crashed Quorvin starts itself again only to show the crash alert.
    if (VX::ErrorHandling::isCrashAlertProcessRequest(argc, argv))
    {
        VX::Main::VxCrashAlertServices::installSendCrashLogDialog();
        return VX::ErrorHandling::runCrashAlertProcess(argc, argv);
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
