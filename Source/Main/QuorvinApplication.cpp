#include "Main/QuorvinApplication.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "ExceptionHandling/ExceptionHandlerLinux.h"
#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Infrastructure/Logging/VxLoggingSetup.h"
#include "Main/MainWindow.h"
#include "Main/VxStopSignalWatcher.h"
#include "Utilities/VxFile.h"

#include <ctime>

namespace VX::Main
{
QuorvinApplication::QuorvinApplication() = default;

QuorvinApplication::~QuorvinApplication() = default;

const juce::String QuorvinApplication::getApplicationName()
{
    return "Quorvin";
}

const juce::String QuorvinApplication::getApplicationVersion()
{
    return "2.1.0";
}

bool QuorvinApplication::moreThanOneInstanceAllowed()
{
    return false;
}

void QuorvinApplication::initialise(const juce::String&)
{
    using Lifecycle::VxStartupState;
    auto& startup = Lifecycle::VxStartupHandler::getInstance();
    initializeLogging();
    startup.setStartupState(VxStartupState::LoggedConfigured);
    startup.setStartupState(VxStartupState::CommandLineFirstPhase);
    runCommandLineFirstPhase();
    registerCrashHandlers();
    startup.setStartupState(VxStartupState::ExceptionHandlerRegistered);
    m_stop_signal_watcher = std::make_unique<VxStopSignalWatcher>([this] { systemRequestedQuit(); });
    m_main_window = std::make_unique<MainWindow>(getApplicationName());
}

void QuorvinApplication::runCommandLineFirstPhase()
{
    Lifecycle::VxCommandLineHandler::setCommandLine(getCommandLineParameterArray());
    Lifecycle::VxCommandLineHandler().runActions();
}

void QuorvinApplication::registerCrashHandlers()
{
    using namespace Ostrel::Lib::ExceptionHandling;
    const auto temporaryFolder = Util::VxFile::getTempDataDirectory();
    if (temporaryFolder != juce::File())
        ExceptionHandlerLinux::getInstance().setCrashDumpLocation(temporaryFolder.getFullPathName().toStdString(),
                                                                  std::time(nullptr));
    setProcessExceptionHandlers(&ErrorHandling::crashReportCallback);
}

void QuorvinApplication::shutdown()
{
    m_main_window.reset();
    m_stop_signal_watcher.reset();
}

void QuorvinApplication::systemRequestedQuit()
{
    quit();
}

void QuorvinApplication::anotherInstanceStarted(const juce::String&)
{
}
} // namespace VX::Main
