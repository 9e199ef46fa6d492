#include "Main/QuorvinApplication.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/Lifecycle/VxPostInitActions.h"
#include "Components/Lifecycle/VxUpdateHandler.h"
#include "Components/ProjectHandling/VxWorkUnderWay.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "ExceptionHandling/ExceptionHandlerLinux.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Infrastructure/Lifecycle/VxStartupHandlerProxy.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Logging/VxLoggingSetup.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "Main/MainWindow.h"
#include "Main/VxDispatchLoopWake.h"
#include "Main/VxOpenGLDriverWarmUp.h"
#include "Main/VxProjectOpenHandOver.h"
#include "Main/VxSingleInstance.h"
#include "Main/VxStopSignalWatcher.h"
#include "Test/AutomatedTest/VxCommandLineTestRun.h"
#include "Typewrapper/TypewrapperTypes.h"
#include "UserInterface/Common/VxOpenGLAttachGate.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Dialogs/VxModalDialogTracker.h"
#include "Utilities/VxFile.h"

#include <ctime>
#include <exception>
#include <string>

namespace VX::Main
{
namespace
{
using Lifecycle::ApplicationExitCode;
using Lifecycle::VxStartupState;

void logApplicationLine(VxLogCategory category, const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelInfo, category, line);
}

void markQuitInProgress()
{
    if (auto* quitting = Config::getConfigItem<Config::VxConfigItemId::QuitInProgress>())
        quitting->set(true, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                      Ostrel::Typewrapper::ChangeOrigin::Setter);
}

// Marks that the process is quitting, stores the exit code and ends the message loop.
void requestApplicationQuit(ApplicationExitCode exitCode)
{
    markQuitInProgress();
    auto* application = juce::JUCEApplicationBase::getInstance();
    application->setApplicationReturnValue(static_cast<int>(exitCode));
    VxDispatchLoopWake::endDispatchLoop();
}
} // namespace

QuorvinApplication::QuorvinApplication() = default;

QuorvinApplication::~QuorvinApplication()
{
    m_main_window.reset();
}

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
    return true;
}

void QuorvinApplication::initialise(const juce::String&)
{
    m_single_instance = std::make_unique<VxSingleInstance>(Util::VxFile::getTempDataDirectory());
    if (!m_single_instance->isFirstInstance())
    {
        runAsSecondInstance();
        return;
    }
    // A later start that comes while this one is still starting (a box of the start may be open) waits for its end.
    m_start_under_way = ProjectHandling::VxWorkUnderWay::begin("the start of the program");
    m_single_instance->startListening([](const juce::String& commandLine) {
        juce::MessageManager::callAsync([commandLine] {
            if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->anotherInstanceStarted(commandLine);
        });
    });

    bool caught = false;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [this] { startupSequence(); }, [&caught](ErrorHandling::CatchData&) { caught = true; },
        ErrorHandling::defaultFinallyInvocationData);
    if (!caught)
        return;
    logApplicationLine(VxLogCategory::General, "Exception occurred at startup. Exiting...");
    std::terminate();
}

void QuorvinApplication::startupSequence()
{
    Lifecycle::VxStartupHandlerProxy startup(Lifecycle::VxStartupHandler::getInstance());
    stepConfigureLogging(startup);
    stepCommandLineFirstPhase(startup);
    stepRegisterCrashHandlers(startup);
    // The OpenGL views get their contexts only once the driver has loaded, after the main window shows:
    // loading it takes longer than the rest of the start-up under a software renderer, and while it loads it
    // holds back the start of threads and processes the start-up makes.
    UI::VxOpenGLAttachGate::hold();
    stepCreateComponents(startup);
    stepCreateMainWindow(startup);
    m_dispatch_loop_wake = std::make_unique<VxDispatchLoopWake>();
    stepRunLevelRunning(startup);
    stepPostInitialisation(startup);
    m_initialised = true;
    startup.setStartupState(VxStartupState::UpAndRunning);
    m_start_under_way.reset();
    startOpenGLDriverWarmUp();
    // A headless run of the automated tests, asked for through the environment, starts once the
    // application is up.
    Test::AutomatedTest::VxCommandLineTestRun::postRequestedRun();
}

void QuorvinApplication::startOpenGLDriverWarmUp()
{
    m_opengl_driver_warm_up = std::make_unique<VxOpenGLDriverWarmUp>([this] {
        juce::MessageManager::callAsync([this] {
            UI::VxOpenGLAttachGate::open();
            m_opengl_driver_warm_up.reset();
        });
    });
}

void QuorvinApplication::stepConfigureLogging(Lifecycle::VxStartupHandlerProxy& startup)
{
    initializeLogging();
    startup.setStartupState(VxStartupState::LoggedConfigured);
}

void QuorvinApplication::stepCommandLineFirstPhase(Lifecycle::VxStartupHandlerProxy& startup)
{
    startup.setStartupState(VxStartupState::CommandLineFirstPhase);
    Lifecycle::VxCommandLineHandler::setCommandLine(getCommandLineParameterArray());
    Lifecycle::VxCommandLineHandler().runActions();
}

void QuorvinApplication::stepRegisterCrashHandlers(Lifecycle::VxStartupHandlerProxy& startup)
{
    // Crashes on any thread write a dump into the temporary data folder and the crash report into the log.
    using namespace Ostrel::Lib::ExceptionHandling;
    const auto temporaryFolder = Util::VxFile::getTempDataDirectory();
    if (temporaryFolder != juce::File())
        ExceptionHandlerLinux::getInstance().setCrashDumpLocation(temporaryFolder.getFullPathName().toStdString(),
                                                                  std::time(nullptr));
    ErrorHandling::prepareCrashReport();
    setProcessExceptionHandlers(&ErrorHandling::crashReportCallback);
    // SIGTERM and SIGINT are requests to stop, not crashes.
    m_stop_signal_watcher = std::make_unique<VxStopSignalWatcher>([this] { stopRequested(); });
    startup.setStartupState(VxStartupState::ExceptionHandlerRegistered);
}

void QuorvinApplication::stepCreateComponents(Lifecycle::VxStartupHandlerProxy& startup)
{
    Lifecycle::VxComponent_TextTranslationHandler::prepareEnglishTable();
    Lifecycle::createComponents();
    startup.setStartupState(VxStartupState::InterfacesCreated);
}

void QuorvinApplication::stepCreateMainWindow(Lifecycle::VxStartupHandlerProxy& startup)
{
    m_main_window.reset();
    m_main_window = std::make_unique<MainWindow>(getApplicationName());
    startup.setStartupState(VxStartupState::MainWindowCreated);
}

void QuorvinApplication::stepRunLevelRunning(Lifecycle::VxStartupHandlerProxy& startup)
{
    Lifecycle::broadcastRunLevel(Interfaceable::Running);
    startup.setStartupState(VxStartupState::RunLevel_Running);
}

void QuorvinApplication::stepPostInitialisation(Lifecycle::VxStartupHandlerProxy& startup)
{
    startup.setStartupState(VxStartupState::CommandLineSecondPhase);
    Lifecycle::VxPostInitActions(*m_main_window->getContentComponent()).execute();
    startup.setStartupState(VxStartupState::PostInitDone);
}

void QuorvinApplication::runAsSecondInstance()
{
    const auto parameters = getCommandLineParameterArray();
    m_single_instance->sendToRunningInstance(
        VxSingleInstance::makeHandOverText(parameters, juce::File::getCurrentWorkingDirectory()));
    Lifecycle::VxCommandLineHandler::setCommandLine(parameters);
    Lifecycle::VxCommandLineHandler().parse();
    // Shown before the quit is requested: once it is, no modal loop runs any more.
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, getApplicationName(),
                                      "Another instance already running. Quitting...");
    setApplicationReturnValue(static_cast<int>(ApplicationExitCode::SingleInstance_ApplicationAlreadyRunning));
    quit();
}

void QuorvinApplication::shutdown()
{
    try
    {
        if (m_initialised)
            shutdownInitialisedApplication();
        else
            setApplicationReturnValue(static_cast<int>(ApplicationExitCode::SingleInstance_ApplicationAlreadyRunning));
        Util::VxFile::deleteStartCookie();
        logExitCode();
    }
    catch (...)
    {
        logApplicationLine(VxLogCategory::MainComponent, "Exception thrown in shutdown().");
        setApplicationReturnValue(static_cast<int>(ApplicationExitCode::ErrorAtShutdown));
    }
    m_single_instance.reset();
}

void QuorvinApplication::shutdownInitialisedApplication()
{
    m_stop_signal_watcher.reset();
    VxStopSignalWatcher::ignoreFurtherTerminationRequests();
    m_single_instance->stopListening();
    markQuitInProgress();
    // Closing the dialogs below frees the way for a file still waiting to open.
    if (m_project_open_hand_over != nullptr)
        m_project_open_hand_over->giveUp("the program is quitting");
    m_project_open_hand_over.reset();
    // A dialog still open goes before the window and the services its content refers to.
    UI::VxModalDialogTracker::closeAll();
    // An update check still waiting for the web site would hold the workers up.
    Web::VxUpdateHandler::cancelPendingRequest();
    // The background threads end first; the window and the services go after them.
    InterfaceManager::getTypedInterface<Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
    m_main_window.reset();
    m_dispatch_loop_wake.reset();
    Lifecycle::shutdownComponents();
}

void QuorvinApplication::logExitCode()
{
    const auto exitCode = getApplicationReturnValue();
    const auto name = Lifecycle::getApplicationExitCodeName(static_cast<ApplicationExitCode>(exitCode));
    logApplicationLine(VxLogCategory::MainComponent, "Quorvin is shutting down. Exit code : " + std::to_string(exitCode)
                                                         + " (" + std::string(name) + ")");
}

void QuorvinApplication::systemRequestedQuit()
{
    // Once the main window exists its shutdown handler decides; before that nothing can be lost.
    if (auto* mainComponent = MainComponent::getInstance())
        mainComponent->quitViaFramework();
    else
        requestApplicationQuit(ApplicationExitCode::Success);
}

void QuorvinApplication::stopRequested()
{
    auto* mainComponent = MainComponent::getInstance();
    if (mainComponent == nullptr)
    {
        requestApplicationQuit(ApplicationExitCode::Success);
        return;
    }
    // Nobody may be there to answer: an open question takes its fallback answer, and its asker finishes before
    // the shutdown begins, which asks nothing.
    markQuitInProgress();
    UI::VxUserInteraction::closeOpenQuestions([] {
        if (auto* mainComponent = MainComponent::getInstance())
            mainComponent->quitOnStopRequest();
    });
}

void QuorvinApplication::anotherInstanceStarted(const juce::String& commandLine)
{
    logApplicationLine(VxLogCategory::General, "Command line of another instance: "
                                                   + VxSingleInstance::describeHandOverText(commandLine).toStdString());
    // Through the open command, so that unsaved work is asked about before it is replaced, and only once nothing
    // open over the project could hand its answer or its text to the file handed over.
    if (m_project_open_hand_over == nullptr)
        m_project_open_hand_over = std::make_unique<VxProjectOpenHandOver>();
    m_project_open_hand_over->handOver(commandLine);
}

void QuorvinApplication::unhandledException(const std::exception* exception, const juce::String& sourceFilename,
                                            int lineNumber)
{
    const VxSourceLocationInfo location(sourceFilename.toStdString(), lineNumber, "");
    auto errorData = exception != nullptr
                         ? ErrorHandling::VxErrorHandler::makeExceptionErrorData(location, *exception)
                         : ErrorHandling::createErrorData<ErrorHandling::VxErrorData_UnknownException>(location);
    ErrorHandling::VxErrorHandler::handleError(errorData);
}
} // namespace VX::Main
