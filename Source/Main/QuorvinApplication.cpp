#include "Main/QuorvinApplication.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Components/Lifecycle/VxComponentsFactory.h"
#include "ExceptionHandling/ExceptionHandlerLinux.h"
#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Infrastructure/Logging/VxLoggingSetup.h"
#include "InterfaceManagement/InterfaceManager.h"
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
    Lifecycle::createComponents();
    startup.setStartupState(VxStartupState::InterfacesCreated);
    m_stop_signal_watcher = std::make_unique<VxStopSignalWatcher>([this] { systemRequestedQuit(); });
    m_main_window = std::make_unique<MainWindow>(getApplicationName());
    startup.setStartupState(VxStartupState::MainWindowCreated);
    Lifecycle::broadcastRunLevel(Interfaceable::Running);
    startup.setStartupState(VxStartupState::RunLevel_Running);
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
    m_stop_signal_watcher.reset();
    if (Lifecycle::getComponentsFactory() == nullptr)
    {
        m_main_window.reset();
        return;
    }
    // The background threads end first; the window and the services go after them.
    InterfaceManager::getTypedInterface<Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
    m_main_window.reset();
    Lifecycle::shutdownComponents();
}

void QuorvinApplication::systemRequestedQuit()
{
    quit();
}

void QuorvinApplication::anotherInstanceStarted(const juce::String&)
{
}
} // namespace VX::Main
