/*
 * Builds the content of the main window and ties it to the commands, the messages and the state
 * machine. Commands arrive as handler calls and mostly become state machine events or calls on the
 * audio controller. The state machine answers through StateEntry and StateExit: processing states
 * disable the commands and clear m_quit_allowed, and DiscLayout gives both back. Messages and
 * project data notifications lead to updateWindowState, which renews the title. Work that would
 * replace an unsaved project passes through checkAndSaveUnsavedDataSync, which may finish in a
 * pool job after its caller has returned.
 */
#include "UserInterface/Command/VxCommandStateSender.h"
#include "Main/MainComponent.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/DevelopmentStageHandler/VxDevelopmentStageHandler.h"
#include "Components/FileHandlers/VxErrorExitCode.h"
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "Utilities/VxFile.h"
#include "Components/ProjectData/VxItemId.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/ProjectHandling/VxWorkUnderWay.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Infrastructure/ThreadPool/VxProgressConsumer.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/VxITestManager.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/VxProgressTestStatus.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "Utilities/VxAssertUtils.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Windows/ProgressWindow/VxProgressBar.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>
#include <string>
#include <utility>

namespace VX::Main
{
namespace
{
// Set by the constructor and cleared by the destructor, for getInstance. It owns nothing.
MainComponent* mainComponentInstance = nullptr;

// Width divided by height, so a height is found by dividing and a width by multiplying.
constexpr double mainRecordAspect = 1.17;
constexpr int mainControlStripHeight = 35;
constexpr int mainStatusHeight = 30;
constexpr int mainMeterWidth = 50;
constexpr int mainMeterMinimumHeight = 180;
constexpr int mainSideColumnsMinimumWidth = 500;
constexpr int mainAnalysisMinimumWidth = 300;
constexpr juce::uint8 mainDropHighlightAlpha = 64;
constexpr float mainDropHighlightThickness = 8.0f;
constexpr const char* mainWebHost = "https://www.quorvin.com";

// The height of a record section of the given width: an odd width rounds up.
int recordHeightForWidth(int width)
{
    // An odd width adds a whole pixel before the fraction is cut off. Width 700 gives 598.29 and
    // so 598; width 701 gives 599.15, raised to 600.15 and cut to 600.
    const double height = static_cast<double>(width) / mainRecordAspect;
    return static_cast<int>(width % 2 != 0 ? height + 1.0 : height);
}

// The constructor's createProgressConsumer and the destructor both walk this list, so a group
// added here is registered and removed without further changes.
constexpr ThreadPool::VxJobGroupId progressWindowGroups[] = {ThreadPool::GrooveProcessing, ThreadPool::SaveProjectBundle,
                                                              ThreadPool::LoadProject};

void logMainComponentLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelInfo, VxLogCategory::MainComponent, line);
}
} // namespace

// The order matters: lookUpInterfaces fills the pointers that the command state sender, the
// command setup, the initial state and the progress consumer go through. The sections are added
// before the size is set at the end.
MainComponent::MainComponent() : m_record_section(m_render_component)
{
    registerWithDispatcher();
    // From here on getInstance returns this component, although the rest of the constructor has
    // yet to run.
    mainComponentInstance = this;

    lookUpInterfaces();
    createCommandStateSender();
    // The binder that was installed before is kept, so that the destructor can put it back. The
    // lambda holds this component by plain pointer and must not stay installed beyond it.
    m_previous_command_binder =
        UI::VxCommands::installMainComponentBinder([this](UI::VxCommands& commands) { bindCommands(commands); });
    m_command_handler->initialiseCommands(*this);
    m_state_machine->setInitialState();
    registerMessageCallbacks();
    createProgressConsumer();
    addSections();
    m_waveform_section.setEnabled(false);
    // addSections has just made it visible. The scope takes the same place as the record, so it
    // stays hidden until its view is chosen.
    m_scope_section.setVisible(false);
    watchCommandManager();
    // The component holds the keys whenever no control of the window does; Tab goes round its controls only.
    setWantsKeyboardFocus(true);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);

    // The configured width sets the height through the ratio: a width of 1200 and a ratio of 1.5
    // would give a height of 800. setSize calls resized, which lays out the sections, so it has to
    // come after they exist as children.
    const float width = m_style->getDimension(UI::Style::VxDimensionId::MainWindowWidth);
    const float aspectRatio = m_style->getDimension(UI::Style::VxDimensionId::MainWindowAspectRatio);
    setSize(juce::roundToInt(width), juce::roundToInt(width / aspectRatio));
}

MainComponent::~MainComponent()
{
    logMainComponentLine("MainContentComponent::~MainContentComponent");
    // The pool would keep the consumer, and with it the test status and the window, beyond this component.
    for (const auto group : progressWindowGroups)
        m_thread_pool->removeProgressConsumer(m_progress_consumer, group);
    // Released before the members are destroyed, because the consumer was given a plain pointer to
    // the test status that this component owns.
    m_progress_consumer.reset();
    // Takes the lambda that captures this component out of use and restores the state from before
    // the constructor.
    UI::VxCommands::installMainComponentBinder(std::move(m_previous_command_binder));
    // If another component has been built meanwhile, the pointer is that one's and is left alone.
    if (mainComponentInstance == this)
        mainComponentInstance = nullptr;
}

// Installs the reader for the lifetime of this object and remembers the one it replaces. The
// reader returns the address of settings reached through the access, so whoever uses it needs that
// access to last as long as the pointer.
MainComponent::ColourMapSettingsInstallation::ColourMapSettingsInstallation()
    : m_previous_reader(UI::VxColourMap::installSettingsReader(
          [](const ProjectHandling::VxProjectDataAccess& access) { return &access.getProjectSettings(); }))
{
}

// Puts the remembered reader back, so such objects have to be destroyed in the reverse order of
// their construction for the readers to end up right.
MainComponent::ColourMapSettingsInstallation::~ColourMapSettingsInstallation()
{
    UI::VxColourMap::installSettingsReader(std::move(m_previous_reader));
}

// Without this JUCE hands the keys of a click on a part that takes none (the record, the status line, a track
// row's text) to the first control below it, else of the window: a button then, which Return clicks. Returning
// no default sends such a click on up to this component.
class MainComponent::KeysTraverser : public juce::KeyboardFocusTraverser
{
public:
    // Holds the component by reference, so a traverser must not outlive the component that created
    // it.
    explicit KeysTraverser(MainComponent& home) : m_home(home) {}

    juce::Component* getDefaultComponent(juce::Component* /*parent*/) override { return nullptr; }

    // The component is itself the focus container and so is not found among its own controls. From
    // it, Tab goes to the first control, or nowhere when there is none; from a control the base
    // class decides.
    juce::Component* getNextComponent(juce::Component* current) override
    {
        if (current != &m_home)
            return juce::KeyboardFocusTraverser::getNextComponent(current);
        const auto controls = getAllComponents(&m_home);
        return controls.empty() ? nullptr : controls.front();
    }

    // The mirror of getNextComponent: with controls A, B and C, going forward from the component
    // reaches A and going back reaches C.
    juce::Component* getPreviousComponent(juce::Component* current) override
    {
        if (current != &m_home)
            return juce::KeyboardFocusTraverser::getPreviousComponent(current);
        const auto controls = getAllComponents(&m_home);
        return controls.empty() ? nullptr : controls.back();
    }

private:
    MainComponent& m_home;
};

// Makes a new traverser for each request and gives it to the caller.
std::unique_ptr<juce::ComponentTraverser> MainComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<KeysTraverser>(*this);
}

// Null before the component is built and after it is destroyed, so callers have to test the
// result.
MainComponent* MainComponent::getInstance()
{
    return mainComponentInstance;
}

// The pointers are borrowed. Later code tests m_test_manager for null before calling it, but calls
// the project state, the state machine, the command handler, the thread pool and others without a
// test, so those interfaces must be registered before this component is built.
void MainComponent::lookUpInterfaces()
{
    m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    m_project_state = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>();
    m_project_handler = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>();
    m_state_machine = InterfaceManager::getTypedInterface<StateMachine::VxIStateMachine>();
    m_command_handler = InterfaceManager::getTypedInterface<UI::VxICommandHandler>();
    m_thread_pool = InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>();
    m_test_manager = InterfaceManager::getTypedInterface<Test::VxITestManager>();
    m_config_manager = InterfaceManager::getTypedInterface<Config::VxIConfigManager>();
}

void MainComponent::createCommandStateSender()
{
    // Dereferences m_project_state, so lookUpInterfaces must have run.
    m_command_state_sender = std::make_shared<UI::VxCommandStateSender>(*m_project_state);
}

// A handler here is called only for a message type registered with its own line, so a new
// handleMessage method needs one too.
void MainComponent::registerMessageCallbacks()
{
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessageProjectMetadataChanged);
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessageProjectStateFlagsChanged);
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessageLayoutSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessageEffectSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessageAnalysisSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessagePreviewSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessageShowMessageBox);
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessageAudioPlaybackPositionChanged);
    VxMessageHandler::registerMessageCallback(this, &MainComponent::handleMessageClearingError);
}

void MainComponent::createProgressConsumer()
{
    // The bar is shared with the consumer, but the test status is passed as a plain pointer. That
    // is why the destructor takes the consumer out of the pool before m_progress_test_status is
    // destroyed.
    m_progress_test_status = std::make_unique<Test::VxProgressTestStatus>(
        m_test_manager, &Test::AutomatedTest::setTestProgressValue, &Test::AutomatedTest::reportTestStatus);
    m_progress_bar = std::make_shared<UI::VxProgressBar>();
    m_progress_consumer = std::make_shared<ThreadPool::VxProgressConsumer>(
        m_progress_bar, m_progress_test_status.get());
    for (const auto group : progressWindowGroups)
        m_thread_pool->addProgressConsumer(m_progress_consumer, group);
}

void MainComponent::addSections()
{
    // JUCE draws later children in front of earlier ones. The scope therefore lies over the
    // record, and the tooltip window, being last, over the sections.
    for (auto* child : std::initializer_list<juce::Component*>{
             &m_status_section, &m_render_component, &m_tracks_section, &m_waveform_section, &m_record_section,
             &m_analysis_section, &m_preset_control_section, &m_transport_control_section,
             &m_analysis_control_section, &m_meter_section, &m_scope_section, &m_tooltip_window})
        addAndMakeVisible(child);
}

void MainComponent::watchCommandManager()
{
    auto& commandManager = m_command_handler->getCommandManager();
    // addKeyListener keeps only a pointer and takes no ownership, so the listener is held in a
    // member for as long as this component can receive keys.
    m_command_keys = std::make_unique<UI::VxCommandKeyListener>(*commandManager.getKeyMappings());
    addKeyListener(m_command_keys.get());
    m_menu_bar.setApplicationCommandManagerToWatch(&commandManager);
    m_menu_bar.updateMenus();
}

bool MainComponent::isApplicationIdle()
{
    // Both conditions are needed: an undelivered message can still start new work while the state
    // machine itself is at rest. The messages are not looked at when the first test already fails.
    return !m_state_machine->compareEventCounter(true) && VxMessageHandler::areAllMessagesDelivered();
}

void MainComponent::startRefreshTimer()
{
    // The rate counts refreshes in a second and is turned into whole milliseconds: 25 gives 40,
    // and 60 gives 16 because the division drops the fraction. A missing, zero or negative rate
    // stops the timer, which also keeps the division away from zero.
    const auto* rate = Config::getConfigItem<Config::VxConfigItemId::PlaybackRefreshRate>();
    if (rate != nullptr && rate->get() > 0)
        startTimer(1000 / rate->get());
    else
        stopTimer();
}

void MainComponent::bindCommands(UI::VxCommands& commands)
{
    // Plain pointers into this component, valid only while it lives.
    commands.m_main_component_view = this;
    commands.m_record_section = &m_record_section;
    commands.m_tracks_section = &m_tracks_section;
    commands.m_scope_section = &m_scope_section;
    commands.m_waveform_section = &m_waveform_section;
    using Main = MainComponent;
    // Shortens the registration of handlers without parameters and takes the default key from the
    // command's own id. ProjectOpen is added separately because its handler takes a file.
    const auto bind = [&commands](UI::VxCommandIdentifier id, void (Main::*action)()) {
        commands.addCommand(id, UI::VxCommands::getDefaultKey(id), &UI::VxCommands::m_main_component, action);
    };
    bind(UI::ApplicationQuit, &Main::handleCommandApplicationQuit);
    bind(UI::ProjectNew, &Main::handleCommandProjectNew);
    // The empty file makes loadProject ask the user for one. A file dropped on the window reaches
    // the same handler with its path filled in.
    commands.addCommand(UI::ProjectOpen, UI::VxCommands::getDefaultKey(UI::ProjectOpen),
                        &UI::VxCommands::m_main_component, &Main::handleCommandProjectOpen, juce::File());
    bind(UI::ProjectSave, &Main::handleCommandProjectSave);
    bind(UI::ProjectSaveAs, &Main::handleCommandProjectSaveAs);
    bind(UI::ProjectGenerate, &Main::handleCommandProjectGenerate);
    bind(UI::ProjectClear, &Main::handleCommandProjectClear);
    bind(UI::TransportTogglePlayback, &Main::handleCommandTransportTogglePlayback);
    bind(UI::TransportSkipToTimestamp, &Main::handleCommandTransportSkipToTimestamp);
    bind(UI::TransportPlayDigitalMaster, &Main::handleCommandTransportPlayDigitalMaster);
    bind(UI::TransportPlayAnalogPreview, &Main::handleCommandTransportPlayAnalogPreview);
    bind(UI::AnalysisShowGrooveWidth, &Main::handleCommandAnalysisShowGrooveWidth);
    bind(UI::AnalysisShowGrooveDepth, &Main::handleCommandAnalysisShowGrooveDepth);
    bind(UI::AnalysisShowLand, &Main::handleCommandAnalysisShowLand);
    bind(UI::AnalysisShowStylusVelocity, &Main::handleCommandAnalysisShowStylusVelocity);
    bind(UI::AnalysisShowGrooveView, &Main::handleCommandAnalysisShowGrooveView);
    bind(UI::AnalysisShowScopeView, &Main::handleCommandAnalysisShowScopeView);
    bind(UI::HelpContactSupport, &Main::handleCommandHelpContactSupport);
    bind(UI::HelpFeedback, &Main::handleCommandHelpFeedback);
}

// Posts a message and returns, so the shutdown does not start inside the running command.
// quitViaFramework and quitOnStopRequest call the shutdown handler directly instead.
void MainComponent::handleCommandApplicationQuit()
{
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
        Lifecycle::ApplicationExitCode::Success, std::string("UserQuitViaMenu"), false));
}

void MainComponent::quitViaFramework()
{
    initiateShutdown(Lifecycle::ApplicationExitCode::Success, "QuitViaFramework", false);
}

// Passes force as true, unlike quitViaFramework. A forced quit that was refused during processing
// is issued again by enterDiscLayout.
void MainComponent::quitOnStopRequest()
{
    initiateShutdown(Lifecycle::ApplicationExitCode::Success, "QuitViaStopSignal", true);
}

void MainComponent::initiateShutdown(Lifecycle::ApplicationExitCode exitCode, const std::string& reason, bool force)
{
    m_shutdown_handler.shutdownInitiated(exitCode, reason, force);
}

void MainComponent::handleCommandProjectNew()
{
    // Sent at once when nothing is unsaved. Otherwise the answer decides: Cancel drops it, No runs
    // it on this thread, and Yes runs it in a pool job after the save has succeeded.
    const auto sendNewProject = [] { StateMachine::sendStateMachineEvent<VxEvent<static_cast<std::int32_t>(StateMachineClient::EventId::NewProject)>>(); };
    if (m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::IsSaved))
        sendNewProject();
    else
        checkAndSaveUnsavedDataSync("SaveUnsavedProjectBeforeProjectNew", sendNewProject);
}

void MainComponent::handleCommandProjectOpen(const juce::File& file)
{
    // The lambda copies the file, since after a Yes it runs in a pool job when this call, and the
    // reference it was given, may be gone.
    if (m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::IsSaved))
        loadProject(file);
    else
        checkAndSaveUnsavedDataSync("SaveUnsavedProjectBeforeProjectOpen", [this, file] { loadProject(file); });
}

void MainComponent::loadProject(juce::File file)
{
    // May run in a pool job, while the dialog belongs on the message thread, so the call is sent
    // there. Because it blocks, the lambda can write to the local file by reference.
    if (file.getFullPathName().isEmpty())
        Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [&file] {
            if (const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction())
                file = interaction->showDialogOpenProject();
        });
    // Still empty when the dialog gave no file, when no interaction is active or when the message
    // loop refused the task. The current project then stays as it is.
    if (file.getFullPathName().isEmpty())
        return;
    StateMachine::sendStateMachineEvent<VxEventLoadProject>(file, Threading::SynchronizationId::LoadProject);
}

// The result has three forms: false with no event means that no target was chosen and nothing is
// saved; true with no event means that there was nothing to save; true with an event means that
// the save was posted, and its promise can be waited on.
std::pair<bool, std::shared_ptr<VxEventSaveProject>> MainComponent::saveProjectAsync(bool saveAs)
{
    const bool isSaved = m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::IsSaved);
    const bool isTemporary = m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::IsTemporary);
    juce::File target;
    // A temporary project asks for a target even on a plain save, and even when IsSaved is set.
    // Only a project that is not temporary can skip the dialog.
    if (saveAs || isTemporary)
    {
        // Blocks until the dialog has closed, so target is filled before the next test reads it.
        Threading::VxMainThreadTask::callBlocking(VX_SOURCE_LOCATION(), [&target] {
            if (const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction())
                target = interaction->showDialogSaveProject();
        });
        if (target.getFullPathName().isEmpty())
            return {false, nullptr};
    }
    else if (isSaved)
        return {true, nullptr};

    // On a plain save of a project that is not temporary, the target is still the empty file.
    auto event = StateMachine::createStateMachineEvent<VxEventSaveProject>(target,
                                                                           Threading::SynchronizationId::SaveProject);
    // The event is created and posted in two steps so that the caller keeps a share of it and can
    // wait for this very save.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageStateMachineEvent>(event));
    return {true, event};
}

void MainComponent::handleCommandProjectSave()
{
    // The result is dropped, because nothing follows the save here.
    saveProjectAsync(false);
}

void MainComponent::handleCommandProjectSaveAs()
{
    saveProjectAsync(true);
}

UI::VxUserResponse MainComponent::askUserToSaveProject()
{
    // Cancel is the answer when no interaction is active, so unsaved work is not thrown away
    // without a question.
    auto response = UI::VxUserResponse::Cancel;
    if (const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction())
        response = interaction->showAlertSaveProject(&m_record_section);
    StringConcatCustom line;
    line.appendCString("User responds whether current project should be saved : ");
    line.append(UI::getEnumValueName(response));
    logMessage(LogLevelTrace, VxLogCategory::MainComponent, line);
    return response;
}

// The return value is the user's answer and not the outcome of the save. After a Yes this returns
// while the save may still be running, so whatever depends on it belongs in the continuation and
// not after the call.
UI::VxUserResponse MainComponent::checkAndSaveUnsavedDataSync(const std::string& reason,
                                                              std::function<void()> continuation)
{
    const auto response = askUserToSaveProject();
    switch (response)
    {
    case UI::VxUserResponse::Cancel:
        break;
    case UI::VxUserResponse::Yes:
    {
        // The user can still back out in the save dialog. Then started is false and the
        // continuation is dropped, although Yes is returned.
        const auto [started, event] = saveProjectAsync(false);
        if (!started)
            break;
        // Copied to a local so that the job can read the flag without capturing this component for
        // it.
        auto* projectState = m_project_state;
        // Until the continuation has run, a project opened from outside would be asked about again and would
        // then meet what the continuation makes.
        auto underWay = ProjectHandling::VxWorkUnderWay::begin("the save asked for and what follows it");
        // A failed save leaves IsSaved clear: the continuation (a new project, another file) would discard
        // the work the user just asked to keep, so it is dropped then.
        m_thread_pool->launchJob(
            reason,
            [event = event, projectState, continuation = std::move(continuation),
             underWay = std::move(underWay)]() mutable {
                // No event means that the project was already saved when saveProjectAsync looked,
                // so there is nothing to wait for. The wait takes place in the job and leaves the
                // calling thread free.
                if (event != nullptr)
                    event->getPromiseEvent().wait(Threading::SynchronizationId::SaveProject);
                if (projectState->isFlagSet(ProjectHandling::VxProjectStateFlag::IsSaved))
                    continuation();
                // Ends the mark as soon as the continuation has returned, rather than when the
                // pool destroys the job. Resetting a captured value is one reason why the lambda
                // is mutable.
                underWay.reset();
            },
            ThreadPool::StandAlone, nullptr);
        break;
    }
    // The user gives up the changes, so the continuation runs right here, before this method
    // returns.
    case UI::VxUserResponse::No:
        continuation();
        break;
    default:
        VX_ASSERT(!"Unhandled VxUserResponse enum value");
        break;
    }
    return response;
}

// Also reached when enterDiscLayout or a settings message executes ProjectGenerate, so those runs
// are sent as user initiated too.
void MainComponent::handleCommandProjectGenerate()
{
    StateMachine::sendStateMachineEvent<VxEventGenerateGroove>(
        VxEventGenerateGroove::SourceOfGenerateGroove::UserInitiated);
}

void MainComponent::handleCommandProjectClear()
{
    // Done before the event goes out, so that no other command starts between this one and the
    // change of state. The next entry into DiscLayout sends the command states again and sets
    // m_quit_allowed.
    m_command_handler->disableAllCommands();
    m_quit_allowed = false;
    StateMachine::sendStateMachineEvent<VxEvent<static_cast<std::int32_t>(StateMachineClient::EventId::ClearGroove)>>();
}

void MainComponent::handleCommandTransportTogglePlayback()
{
    // Sets the tick of the menu command by message, so it changes only when that message is
    // delivered.
    const auto tickPlayback = [](bool playing) {
        VxMessageHandler::postMessageAsync(
            VxMessageHandler::createMessage<VxMessageChangeCommandTicked>(UI::TransportTogglePlayback, playing));
    };
    if (m_audio_controller->isPlaying())
    {
        m_audio_controller->stopPlayback();
        // One last refresh by hand brings the playhead, the time and the meters to where playback
        // stopped, since no further tick will come.
        timerCallback();
        stopTimer();
        tickPlayback(false);
        return;
    }
    startRefreshTimer();
    m_meter_section.clearHoldFlags();
    // Playback may not start (no open device, the project busy): the timer and the tick then follow what the
    // controller does, also when it raises its error.
    try
    {
        m_audio_controller->startPlayback();
    }
    catch (...)
    {
        // Timer and tick are put right first; the exception then goes on to whoever runs the
        // command, so the error is still reported.
        stopTimer();
        tickPlayback(false);
        throw;
    }
    const bool started = m_audio_controller->isPlaying();
    if (!started)
        stopTimer();
    tickPlayback(started);
}

void MainComponent::handleCommandTransportSkipToTimestamp()
{
    // Only opens the editor of the time label; no jump is made here.
    m_transport_control_section.getTimeLabel().showEditor();
}

// Switches the controller, the waveform and the selected command together, so that what is drawn
// and ticked matches what is played. Both play commands come through here, and so does the reset
// in enterDiscLayout.
void MainComponent::selectPlayMode(bool analogPreview)
{
    m_audio_controller->setPlayAnalogPreview(analogPreview);
    m_waveform_section.setAnalogPreview(analogPreview);
    m_waveform_section.repaint();
    if (analogPreview)
        UI::VxCommandStateSender::sendAnalogPreviewSelected();
    else
        UI::VxCommandStateSender::sendDigitalMasterSelected();
}

void MainComponent::handleCommandTransportPlayDigitalMaster()
{
    selectPlayMode(false);
}

void MainComponent::handleCommandTransportPlayAnalogPreview()
{
    selectPlayMode(true);
}

// This handler and the next three work alike: the selection is sent to the commands, then the
// parameter is stored in the project state. The scope gets the parameter from there at its next
// update.
void MainComponent::handleCommandAnalysisShowGrooveWidth()
{
    UI::VxCommandStateSender::sendGrooveWidthSelected();
    m_project_state->setAnalysisParameter(Data::VxAnalysisParameter::Width);
}

void MainComponent::handleCommandAnalysisShowGrooveDepth()
{
    UI::VxCommandStateSender::sendGrooveDepthSelected();
    m_project_state->setAnalysisParameter(Data::VxAnalysisParameter::Depth);
}

void MainComponent::handleCommandAnalysisShowLand()
{
    UI::VxCommandStateSender::sendLandSelected();
    m_project_state->setAnalysisParameter(Data::VxAnalysisParameter::Land);
}

void MainComponent::handleCommandAnalysisShowStylusVelocity()
{
    UI::VxCommandStateSender::sendStylusVelocitySelected();
    m_project_state->setAnalysisParameter(Data::VxAnalysisParameter::Velocity);
}

void MainComponent::showAnalysisView(bool grooveView)
{
    // The cast gives both branches of the conditional the common type juce::Component, which two
    // different section classes would lack.
    juce::Component& shown = grooveView ? static_cast<juce::Component&>(m_record_section) : m_scope_section;
    juce::Component& hidden = grooveView ? static_cast<juce::Component&>(m_scope_section) : m_record_section;
    // Visibility also decides which view timerCallback updates, so exactly one of the two is left
    // visible. The other one is disabled as well, so it takes no input while hidden.
    hidden.setVisible(false);
    hidden.setEnabled(false);
    shown.setVisible(true);
    shown.setEnabled(true);
}

void MainComponent::handleCommandAnalysisShowGrooveView()
{
    showAnalysisView(true);
    // Without playback no timer tick comes, so the view is brought up to date once here.
    m_record_section.update();
    UI::VxCommandStateSender::sendGrooveViewSelected();
}

void MainComponent::handleCommandAnalysisShowScopeView()
{
    showAnalysisView(false);
    // showAnalysisView has just enabled the scope, but isEnabled in JUCE also asks the parents, so
    // it can still be false while one of them is disabled.
    if (m_scope_section.isEnabled())
        m_scope_section.getScopeGLComponent().update(m_project_state->getAnalysisParameter());
    UI::VxCommandStateSender::sendScopeViewSelected();
}

juce::URL MainComponent::getWebPage(const juce::String& path)
{
    // The host ends without a slash, so the path has to begin with one.
    return juce::URL(juce::String(mainWebHost) + path);
}

void MainComponent::handleCommandHelpContactSupport()
{
    getWebPage("/support/").launchInDefaultBrowser();
}

void MainComponent::handleCommandHelpFeedback()
{
    getWebPage("/feedback/").launchInDefaultBrowser();
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(m_style->getColour(UI::Style::VxColourId::SectionBackground));
    if (!m_file_drag_active)
        return;
    g.setColour(m_style->getColour(UI::Style::VxColourId::Accent).withAlpha(mainDropHighlightAlpha));
    // The rectangle lies 4 pixels inside each edge and the frame is 8 thick, drawn inwards, so it
    // covers pixels 4 to 12. The lower bound of zero keeps the size from turning negative in a
    // component smaller than 8 pixels.
    g.drawRect(juce::Rectangle<int>(4, 4, std::max(0, getWidth() - 8), std::max(0, getHeight() - 8)).toFloat(),
               mainDropHighlightThickness);
}

void MainComponent::resized()
{
    m_render_component.setBounds(0, 0, 1, 1);
    // Has to run before layoutTopRow, which takes its height from where the waveform section ended
    // up.
    layoutBottomRow();
    layoutTopRow();
}

void MainComponent::layoutBottomRow()
{
    const int W = getWidth();
    const int H = getHeight();
    const float m = m_style->getDimension(UI::Style::VxDimensionId::InnerMargin);
    const float d = m_style->getDimension(UI::Style::VxDimensionId::SmallSpacing);

    m_status_section.setSize(static_cast<int>(static_cast<float>(W) - 2.0f * m), mainStatusHeight);
    UI::VxLayout::relative(this, m_status_section, UI::AlignLeftEdge | UI::AlignBottomEdge, m, 2.0f);

    // The width left for the record when the side columns have their minimum; the four margins are
    // the outer two and the two between the three columns. With W at 1400 and m at 10, t is 1400 -
    // 500 - 40 = 860, for a record height of 735.
    const int t = static_cast<int>(static_cast<float>(W - mainSideColumnsMinimumWidth) - 4.0f * m);
    // The meter takes the height that the record leaves over. With the record 735 high and m at
    // 10, a window height of 1000 gives 1000 - 735 - 20 = 245; a height of 900 would give 145, so
    // the minimum of 180 applies.
    const int meterHeight = std::max(
        mainMeterMinimumHeight, static_cast<int>(static_cast<float>(H - recordHeightForWidth(t)) - 2.0f * m));
    m_meter_section.setSize(mainMeterWidth, meterHeight);
    UI::VxLayout::relative(m_status_section, m_meter_section, UI::AttachAbove | UI::AlignRightEdge, 0.0f, d);

    // Fills the space between the left edge of the status section and the meter. It reads their
    // positions, so both must be placed first.
    m_waveform_section.setSize(
        static_cast<int>(static_cast<float>(m_meter_section.getX() - m_status_section.getX()) - d), meterHeight);
    UI::VxLayout::relative(m_meter_section, m_waveform_section, UI::AttachLeft | UI::AlignTopEdge, 5.0f, 0.0f);
    UI::VxLayout::relative(m_status_section, m_waveform_section, UI::Stretch | UI::AlignLeftEdge, -5.0f, 0.0f);
}

void MainComponent::layoutTopRow()
{
    const int W = getWidth();
    const float m = m_style->getDimension(UI::Style::VxDimensionId::InnerMargin);

    // The three margins lie above the sections, between them and the control strips, and between
    // the strips and the waveform.
    const int topHeight = static_cast<int>(static_cast<float>(m_waveform_section.getY() - mainControlStripHeight)
                                           - 3.0f * m);
    // The record takes the largest width that fits both ways. A topHeight of 653 allows 764, below
    // the 900 that a window width of 1400 leaves.
    int recordWidth = std::min(W - mainSideColumnsMinimumWidth,
                               static_cast<int>(static_cast<double>(topHeight) * mainRecordAspect));
    // The first limit left out the margins, so it is checked again with them. At W 1400, m 10 and
    // topHeight 800 the record would be 900 wide, leaving 460 for the side columns; it is cut to
    // 860, which leaves them 500.
    if (static_cast<int>(static_cast<float>(W - recordWidth) - 4.0f * m) < mainSideColumnsMinimumWidth)
        recordWidth = static_cast<int>(static_cast<float>(W - mainSideColumnsMinimumWidth) - 4.0f * m);

    // The side columns share the rest as two parts analysis to three parts tracks. With W 1400,
    // the record 764 and m 10, the rest is 596 and a unit 119.2, giving 238 and 357.
    const float columnUnit = (static_cast<float>(W - recordWidth) - 4.0f * m) / 5.0f;
    int analysisWidth = static_cast<int>(2.0f * columnUnit);
    int tracksWidth = static_cast<int>(3.0f * columnUnit);
    // The analysis section is filled up to its minimum at the cost of the tracks: 238 and 357
    // become 300 and 295, so the sum stays the same.
    if (analysisWidth < mainAnalysisMinimumWidth)
    {
        tracksWidth -= mainAnalysisMinimumWidth - analysisWidth;
        analysisWidth = mainAnalysisMinimumWidth;
    }

    // The analysis section is placed first because the record is attached to its left side. The
    // scope then copies the place and size of the record, and the tracks start from the left edge.
    m_analysis_section.setSize(analysisWidth, topHeight);
    UI::VxLayout::relative(this, m_analysis_section, UI::AlignRightEdge | UI::AlignTopEdge, m, m);
    m_record_section.setSize(recordWidth, recordHeightForWidth(recordWidth));
    UI::VxLayout::relative(m_analysis_section, m_record_section, UI::AttachLeft | UI::AlignTopEdge, m, 0.0f);
    UI::VxLayout::relative(m_record_section, m_scope_section, UI::AlignLeftEdge | UI::AlignTopEdge | UI::EqualSize,
                           0.0f, 0.0f);
    m_tracks_section.setSize(tracksWidth, topHeight);
    UI::VxLayout::relative(this, m_tracks_section, UI::AlignLeftEdge | UI::AlignTopEdge, m, m);

    m_preset_control_section.setSize(m_tracks_section.getWidth(), mainControlStripHeight);
    UI::VxLayout::relative(m_tracks_section, m_preset_control_section, UI::AttachBelow | UI::AlignLeftEdge, 0.0f, m);
    // Hangs below the record, whose height follows from its width. When the width was the limit,
    // as with 860 by 735 in a row 800 high, this strip sits higher than the two beside it.
    m_transport_control_section.setSize(m_record_section.getWidth(), mainControlStripHeight);
    UI::VxLayout::relative(m_record_section, m_transport_control_section, UI::AttachBelow | UI::AlignLeftEdge, 0.0f,
                           m);
    m_analysis_control_section.setSize(m_analysis_section.getWidth(), mainControlStripHeight);
    UI::VxLayout::relative(m_analysis_section, m_analysis_control_section, UI::AttachBelow | UI::AlignLeftEdge, 0.0f,
                           m);
}

// Also called directly, not only by the timer: once after playback stops, and when the position
// changes while nothing plays. Of the record and the scope only the visible one is updated.
void MainComponent::timerCallback()
{
    if (m_record_section.isVisible())
        m_record_section.update();
    else if (m_scope_section.isVisible() && m_scope_section.isEnabled())
        m_scope_section.getScopeGLComponent().update(m_project_state->getAnalysisParameter());
    m_waveform_section.updatePlayheadPosition();
    showPlayheadTime();
    m_meter_section.repaint();
}

void MainComponent::showPlayheadTime()
{
    m_transport_control_section.updateTimeDisplay();
}

bool MainComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    // A drop is accepted only while ProjectOpen is enabled, so dragging cannot open a project at a
    // time when the command could not.
    const auto command = m_command_handler->getCommand(UI::ProjectOpen);
    if (command == nullptr || !command->isEnabled() || files.isEmpty())
        return false;
    const auto* extension = Config::getConfigItem<Config::VxConfigItemId::ProjectFileExtension>();
    // Only the first file counts, as in filesDropped, and the comparison is case sensitive.
    return extension != nullptr && files[0].endsWith(juce::String(extension->get()));
}

void MainComponent::fileDragEnter(const juce::StringArray& /*files*/, int /*x*/, int /*y*/)
{
    // paint draws the highlight from this flag, so each change of it needs a repaint.
    m_file_drag_active = true;
    repaint();
}

void MainComponent::fileDragExit(const juce::StringArray& /*files*/)
{
    m_file_drag_active = false;
    repaint();
}

void MainComponent::filesDropped(const juce::StringArray& files, int /*x*/, int /*y*/)
{
    // A drop ends the drag just as leaving does, so the highlight is taken away here too.
    m_file_drag_active = false;
    repaint();
    // Takes the same way as the command, including the question about unsaved work.
    if (!files.isEmpty())
        handleCommandProjectOpen(juce::File(files[0]));
}

void MainComponent::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    if (data == nullptr || data->getAction() != Data::NotificationAction::ProjectData_General)
        return;
    if (!data->containsItem(Data::ItemId::ProjectTitle))
    {
        // A notification without the title is ignored; it raises the assertion only if its check
        // flag is set.
        if (data->getCheckFlag())
            VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
        return;
    }
    // Told on the changing thread, which still holds the project data: the title is read on the message
    // thread once the change is over.
    juce::MessageManager::callAsync([safeThis = juce::Component::SafePointer<MainComponent>(this)] {
        // The pointer turns null if the component is deleted before the call is delivered.
        if (safeThis != nullptr)
            safeThis->updateWindowState();
    });
}

// Asks for the title only, which is the one item projectDataItemChanged handles. Another id added
// here needs handling there as well.
Data::VxNotificationProfile MainComponent::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    profile.createEntry()->m_item_ids = {Data::ItemId::ProjectTitle};
    return profile;
}

void MainComponent::updateWindowState()
{
    auto* window = getTopLevelComponent();
    // Without a parent the top level component is this one itself: there is no window to name yet.
    if (window == this)
        return;
    // Tries for read access and does not wait, so the message thread is not held up by a thread
    // that is changing the project. If the data is busy, the title stays as it is until the next
    // call.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const auto projectTitle = lock.getAccess().getProjectData().getMetadata().getProjectTitle();
    const auto projectName = m_project_handler->getProjectName();
    const bool isSaved = m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::IsSaved);
    // The title was copied out above, so the lock is released before the text is built and the
    // window renamed.
    lock.unlock();

    const Util::VxDevelopmentStageHandler stage;
    const auto stageText = stage.getStageString(Util::VxDevelopmentStageHandler::UpperCase);
    const auto separator = " " + Util::VxStringConverter::getUTF8Character(Util::VxUTF8Character::EnDash) + " ";
    juce::String title("Quorvin");
    // The stage is set at the start of the run; before that nothing is known to show.
    if (!stageText.empty() && !stage.isRelease())
        title << " (" << juce::String::fromUTF8(stageText.c_str()) << ")";
    // An unsaved project named side with the title Blue shows, in a release, as Quorvin – Blue –
    // side*. The project name and its separator are left out when it is empty.
    title << separator << projectTitle;
    if (projectName.isNotEmpty())
        title << separator << projectName;
    if (!isSaved)
        title << "*";
    window->setName(title);
}

void MainComponent::checkDiskCapacity()
{
    const auto folder = Util::VxFile::getTempDataDirectory();
    // A negative count would become a huge unsigned number and look like plenty of space, so it is
    // treated as zero.
    const auto freeBytes = static_cast<std::uint64_t>(std::max<juce::int64>(0, folder.getBytesFreeOnVolume()));
    const auto* item = Config::getConfigItem<Config::VxConfigItemId::MinFreeDiskSpace>();
    // The threshold is in units of 1000000000 bytes. With the fallback of 10, the notice appears
    // below 10000000000 free bytes and not at exactly that number.
    const std::uint64_t thresholdGigabytes = item != nullptr ? item->get() : 10;
    if (m_low_disk_notice_shown || freeBytes >= thresholdGigabytes * 1000000000ULL)
        return;
    // Set for good, so the notice comes at most once in the life of this component, however often
    // DiscLayout is entered.
    m_low_disk_notice_shown = true;
    auto* translation = InterfaceManager::getTypedInterface<Resources::VxITextTranslationHandler>();
    const auto text = translation->translateAndReplace(
        Resources::TextIdDialogAlertAvailableDiskSpaceLimited,
        {{"Diskspace", juce::String(thresholdGigabytes)}, {"Fullpathname", folder.getFullPathName()}}, false);
    // Posted, so the entry into the state is not held up by a box. handleMessageShowMessageBox
    // decides later whether it is shown.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShowMessageBox>(
        translation->translate(Resources::TextIdDialogLimitedDiskSpaceTitle), juce::MessageBoxIconType::WarningIcon,
        UI::MessageBoxInvocationMode::Asynchronous, text));
}

// A state without a case here ends in the assertion, so a further state reported to this component
// needs a case both here and in StateExit.
void MainComponent::StateEntry(StateId state, EventPtr event)
{
    switch (state)
    {
    case StateId::DiscLayout:
        enterDiscLayout(event);
        break;
    case StateId::ProjectProcessing:
    case StateId::GrooveProcessing:
    case StateId::TracksProcessing:
        enterProcessingState();
        break;
    default:
        VX_ASSERT(!"Unknown StateEvent id in switch case");
        break;
    }
}

void MainComponent::enterDiscLayout(const EventPtr& event)
{
    using Flag = ProjectHandling::VxProjectStateFlag::Value;
    m_command_state_sender->sendDiscLayoutCommandStates();
    // Without analysis data, the view and the play mode go back to the groove view and the digital
    // master.
    if (!m_project_state->isFlagSet(Flag::HasAnalysisData))
    {
        handleCommandAnalysisShowGrooveView();
        handleCommandTransportPlayDigitalMaster();
    }
    updateWindowState();
    // Takes back what enterProcessingState and handleCommandProjectClear have set.
    m_quit_allowed = true;
    // A stop asked for while the work ran is carried out now, before anything is asked or started: nobody may be
    // there to answer, and new work would refuse it again.
    if (m_shutdown_handler.reissueRefusedForcedQuit())
        return;
    checkDiskCapacity();

    // The event may be null. Only the end of track processing leads to the question below, not
    // other ways into this state.
    const bool tracksChanged = event != nullptr
                               && event->getId() == static_cast<int>(StateMachineClient::EventId::TracksProcessingDidFinish);
    if (tracksChanged && m_project_state->isFlagSet(Flag::GrooveNeedsUpdate))
    {
        // With tracks left the user decides between a new groove and none; without them there is
        // nothing to make one from, so it is cleared without a question.
        if (m_project_state->isFlagSet(Flag::HasTrackData))
        {
            const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction();
            const auto generation = ProjectHandling::VxProjectGeneration::current();
            // No active interaction counts as a refusal and leads to ProjectClear. Neither answer
            // keeps the outdated groove.
            const bool process = interaction != nullptr && interaction->showAlertGrooveMustUpdate(&m_record_section);
            // The answer was about the tracks of the project the question came up for, not of one opened since.
            if (ProjectHandling::VxProjectGeneration::current() == generation)
                m_command_handler->executeCommand(process ? UI::ProjectGenerate : UI::ProjectClear);
        }
        else
            StateMachine::sendStateMachineEvent<
                VxEvent<static_cast<std::int32_t>(StateMachineClient::EventId::ClearGroove)>>();
    }
}

void MainComponent::enterProcessingState()
{
    m_command_handler->disableAllCommands();
    m_quit_allowed = false;
}

void MainComponent::StateExit(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
    case StateId::DiscLayout:
        m_thread_pool->logStatus();
        break;
    case StateId::ProjectProcessing:
    case StateId::TracksProcessing:
        updateWindowState();
        break;
    // Listed so that leaving this state does not run into the assertion; the title is renewed when
    // DiscLayout is entered.
    case StateId::GrooveProcessing:
        break;
    default:
        VX_ASSERT(!"Unknown StateEvent id in switch case");
        break;
    }
}

// Asks only if there is a groove and it is out of date. A refusal leaves the groove as it is,
// unlike the question in enterDiscLayout, where it is cleared.
void MainComponent::askWhetherGrooveShouldUpdate()
{
    using Flag = ProjectHandling::VxProjectStateFlag::Value;
    if (!m_project_state->isFlagSet(Flag::GrooveNeedsUpdate) || !m_project_state->isFlagSet(Flag::HasGrooveData))
        return;
    const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction();
    if (interaction != nullptr && interaction->showAlertGrooveShouldUpdate(&m_record_section))
        m_command_handler->executeCommand(UI::ProjectGenerate);
}

// Whatever removed or added IsSaved (a track title, a preset, a setting), the title's mark follows it.
void MainComponent::handleMessageProjectStateFlagsChanged(const VxMessageProjectStateFlagsChanged& /*message*/)
{
    updateWindowState();
}

void MainComponent::handleMessageProjectMetadataChanged(const VxMessageProjectMetadataChanged& /*message*/)
{
    updateWindowState();
}

void MainComponent::handleMessageLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& message)
{
    // A change of this origin gets neither the title update nor the question from here.
    if (message.getPayload().getParameter<0>() == Data::SettingsChangeOrigin::LayoutSettingsDialog_General)
        return;
    updateWindowState();
    askWhetherGrooveShouldUpdate();
}

void MainComponent::handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& /*message*/)
{
    updateWindowState();
    askWhetherGrooveShouldUpdate();
}

void MainComponent::handleMessageAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& message)
{
    using Flag = ProjectHandling::VxProjectStateFlag::Value;
    updateWindowState();
    // Generates again without asking, but only if the change comes from this origin and existing
    // analysis data is out of date. Without such data there is nothing to renew.
    if (message.getPayload().getParameter<0>() == Data::SettingsChangeOrigin::ProjectData_General
        && m_project_state->isFlagSet(Flag::AnalysisNeedsUpdate) && m_project_state->isFlagSet(Flag::HasAnalysisData))
        m_command_handler->executeCommand(UI::ProjectGenerate);
}

void MainComponent::handleMessagePreviewSettingsChanged(const VxMessagePreviewSettingsChanged& /*message*/)
{
}

void MainComponent::handleMessageShowMessageBox(const VxMessageShowMessageBox& message)
{
    // The parameters stand in the order in which checkDiskCapacity fills them: 0 is the title, 1
    // the icon, 2 the invocation mode and 3 the text.
    const auto& payload = message.getPayload();
    const auto* unattended = Config::getConfigItem<Config::VxConfigItemId::UnattendedMode>();
    const bool suppressed = (unattended != nullptr && unattended->get())
                            || (m_test_manager != nullptr && m_test_manager->isAutomatedTestingActive());
    // In unattended mode and during automated tests nobody would close the box, so it is dropped
    // unless the sender forces it.
    if (suppressed && !payload.m_force_show)
        return;
    // A box of its own, not the tests' stand-in: it is shown whoever answers the questions.
    UI::VxUserInteraction().showMessageBox(&m_record_section, payload.getParameter<1>(),
                                           payload.getParameter<0>().toStdString(),
                                           payload.getParameter<2>() != UI::MessageBoxInvocationMode::Asynchronous,
                                           payload.getParameter<3>().toStdString());
}

void MainComponent::handleMessageAudioPlaybackPositionChanged(const VxMessageAudioPlaybackPositionChanged& /*message*/)
{
    // During playback the timer refreshes the display anyway; when stopped, a moved position needs
    // this one refresh to be seen.
    if (!m_audio_controller->isPlaying())
        timerCallback();
}

void MainComponent::handleMessageClearingError(const VxMessageClearingError& message)
{
    const auto& error = message.getPayload().getParameter<0>();
    if (error == nullptr)
        return;
    const auto* unattended = Config::getConfigItem<Config::VxConfigItemId::UnattendedMode>();
    // Tested before the Show flag, so in unattended mode an error shuts the application down even
    // if it would not be shown. The error code determines the exit code.
    if (unattended != nullptr && unattended->get())
    {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
            FileHandling::VxErrorExitCode::forError(error->getErrorCode()), std::string("ErrorOccurred"), true));
        return;
    }
    // An error without the Show flag ends here, with no box.
    if ((error->getFlags() & ErrorHandling::VxErrorData_Base::Show) == 0)
        return;
    if (const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction())
        showErrorWithoutAnnouncing(*interaction, error);
}

// A failure while showing an error is only logged: announced as an error of its own it would come back here,
// and the message thread would do nothing else any more.
void MainComponent::showErrorWithoutAnnouncing(UI::VxIUserInteraction& interaction,
                                               const std::shared_ptr<ErrorHandling::VxErrorData_Base>& error)
{
    try
    {
        interaction.showError(&m_record_section, error);
    }
    catch (const std::exception& exception)
    {
        logMainComponentLine(std::string("Showing an error failed: ") + exception.what());
    }
    catch (...)
    {
        // Reached by exceptions not derived from std::exception, which offer no text to log.
        logMainComponentLine("Showing an error failed.");
    }
}
} // namespace VX::Main
