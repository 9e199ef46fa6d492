// The main window's project commands in this process, over the application's real components (state machine,
// project handler, null audio device) with a scripted user: which state-machine events each answer leads to,
// the playback toggle, the view and quit commands, and the help pages.

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/AudioController/VxIAudioController.h"
#include "Components/AudioDevice/VxIAudioDeviceHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "Main/VxProjectOpenHandOver.h"
#include "Main/VxShutDownHandler.h"
#include "Main/VxSingleInstance.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using VX::Main::MainComponent;
using VX::UI::VxUserResponse;
namespace Flag = VX::ProjectHandling::VxProjectStateFlag;
using EventId = StateMachineClient::EventId;

// Answers the unsaved-data question and the two project choosers from a script and counts what was asked.
class ScriptedUser : public Quorvin::Test::UserInteractionStandIn
{
public:
    // The lock guards the script and its counters against the other overrides and reset(). The
    // tests themselves set the public fields before a command and read them once the command has
    // settled.
    VxUserResponse showAlertSaveProject(juce::Component* parent) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++questions;
        questionParent = parent;
        return answer;
    }
    // Returns whatever the script holds. The default juce::File stands for a cancelled chooser, so
    // a test that sets no openChoice sees the dialog counted but gets no file.
    juce::File showDialogOpenProject() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++openDialogs;
        return openChoice;
    }
    juce::File showDialogSaveProject() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++saveDialogs;
        return saveChoice;
    }

    // A fresh script: no answers given yet.
    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cancel is the default because it keeps the current project: a question that a test did
        // not prepare for cannot replace the project unnoticed, and it still shows up in the
        // count.
        answer = VxUserResponse::Cancel;
        openChoice = saveChoice = juce::File();
        questions = openDialogs = saveDialogs = 0;
        questionParent = nullptr;
    }

    VxUserResponse answer = VxUserResponse::Cancel;
    juce::File openChoice;
    juce::File saveChoice;
    int questions = 0;
    int openDialogs = 0;
    int saveDialogs = 0;
    // The component passed with the latest question, or null if none was asked since reset(). It
    // is kept for comparison only and is not dereferenced here.
    juce::Component* questionParent = nullptr;

private:
    std::mutex m_mutex;
};

// The events that started a processing state, in order (told on the message thread).
class ProcessingEventRecorder : public VX::StateMachine::VxIStateMachineListener
{
public:
    void StateExit(StateId state, EventPtr event) override
    {
        // DiscLayout is the resting state, so the event that makes the machine leave it is the one
        // that starts the processing. A save followed by a new project leaves it twice and gives
        // {SaveProject, NewProject}. Exits from other states, and exits without an event, are not
        // recorded.
        if (state == StateId::DiscLayout && event != nullptr)
            events.push_back(static_cast<EventId>(event->getId()));
    }
    std::vector<EventId> events;
};

// Records the quits asked for instead of ending the loop.
class QuitRecordingMainComponent : public MainComponent
{
public:
    using Quit = std::tuple<VX::Lifecycle::ApplicationExitCode, std::string, bool>;
    // Holds exit code, reason and force flag in the order of the arguments. ShutDownRecorder uses
    // the same tuple, so both ways of quitting can be compared with the same expected values.
    std::vector<Quit> quits;

protected:
    // Does not call the base class, so the request is noted and the test carries on with a living
    // main component.
    void initiateShutdown(VX::Lifecycle::ApplicationExitCode exitCode, const std::string& reason, bool force) override
    {
        quits.emplace_back(exitCode, reason, force);
    }
};

// Receives the shutdown requests posted by the quit command.
class ShutDownRecorder
{
public:
    // Registers this object's address with the message handler. The destructor has to take it out
    // again, and copying is deleted because a copy would not be registered but would still
    // unregister on destruction.
    ShutDownRecorder() { VxMessageHandler::registerMessageCallback(this, &ShutDownRecorder::onShutDown); }
    ~ShutDownRecorder() { VxMessageHandler::unregisterReceiver(this); }
    ShutDownRecorder(const ShutDownRecorder&) = delete;
    ShutDownRecorder& operator=(const ShutDownRecorder&) = delete;

    void onShutDown(const VxMessageShutDownApplication& message)
    {
        const auto& payload = message.getPayload();
        // The three payload parameters are stored in the order of the Quit tuple: exit code,
        // reason, force.
        requests.emplace_back(payload.getParameter<0>(), payload.getParameter<1>(), payload.getParameter<2>());
    }
    std::vector<QuitRecordingMainComponent::Quit> requests;
};

// Puts a folder first in PATH for one scope.
class ScopedPathPrefix
{
public:
    // With the folder /tmp/t/bin and a PATH of /usr/bin the result is "/tmp/t/bin:/usr/bin".
    // Without a PATH it is "/tmp/t/bin:". setenv copies the string, so the temporary may go at the
    // end of the statement.
    explicit ScopedPathPrefix(const juce::File& folder)
    {
        // The value is copied into a std::string because the pointer from getenv may no longer be
        // valid after the setenv below.
        if (const char* path = std::getenv("PATH"))
            m_previous = path;
        ::setenv("PATH", (folder.getFullPathName().toStdString() + ":" + m_previous.value_or("")).c_str(), 1);
    }
    ~ScopedPathPrefix()
    {
        // An unset PATH and an empty one are different states. The optional keeps them apart, so
        // an unset variable is removed again and not left behind as an empty one.
        if (m_previous)
            ::setenv("PATH", m_previous->c_str(), 1);
        else
            ::unsetenv("PATH");
    }
    ScopedPathPrefix(const ScopedPathPrefix&) = delete;
    ScopedPathPrefix& operator=(const ScopedPathPrefix&) = delete;

private:
    std::optional<std::string> m_previous;
};

// Sets configuration item 5 for one scope.
class ScopedPlaybackRefreshRate
{
public:
    // m_previous is read through m_item, which works because m_item is declared first and members
    // are initialised in the order of their declaration. Swapping the two declarations would read
    // through an uninitialised pointer.
    explicit ScopedPlaybackRefreshRate(int rate)
        : m_item(VX::Config::getConfigItem<VX::Config::VxConfigItemId::PlaybackRefreshRate>()),
          m_previous(m_item->get())
    {
        m_item->set(rate, 0, 0);
    }
    // Writes the value back when the scope ends, also when a failed ASSERT leaves the test early,
    // so that later rounds and tests start from the same rate.
    ~ScopedPlaybackRefreshRate() { m_item->set(m_previous, 0, 0); }
    ScopedPlaybackRefreshRate(const ScopedPlaybackRefreshRate&) = delete;
    ScopedPlaybackRefreshRate& operator=(const ScopedPlaybackRefreshRate&) = delete;

private:
    VX::Config::VxConfigItemType<VX::Config::VxConfigItemId::PlaybackRefreshRate>* m_item;
    int m_previous;
};

// Records which dialog was asked for and over which component, instead of opening it.
class MainCommandRecordingDialogs : public VX::UI::VxIDialogs
{
public:
    // Run levels carry nothing that the tests look at, so they are accepted and dropped.
    void setRunLevel(RunLevel) override {}
    void showLayoutSettings(juce::Component* p) override { shown.emplace_back("layout", p); }
    void showAnalysisSettings(juce::Component* p) override { shown.emplace_back("analysis", p); }
    void showGrooveStatistics(juce::Component* p) override { shown.emplace_back("statistics", p); }
    void showHelp(juce::Component* p, juce::String anchor) override
    {
        // The anchor becomes part of the recorded name: no anchor gives "help", the anchor "zoom"
        // would give "help#zoom". An unexpected anchor therefore fails a comparison with plain
        // "help".
        shown.emplace_back(anchor.isEmpty() ? "help" : "help#" + anchor.toStdString(), p);
    }
    void showAcknowledgements(juce::Component* p) override { shown.emplace_back("acknowledgements", p); }
    void showWhatsNew(juce::Component* p) override { shown.emplace_back("whatsNew", p); }
    void showAbout(juce::Component* p) override { shown.emplace_back("about", p); }
    // This call has no parent argument, so null is recorded in its place to keep the entries
    // uniform.
    void showEffectsDialogTest() override { shown.emplace_back("effectsTest", nullptr); }
    void showApplicationSettings(juce::Component* p) override { shown.emplace_back("application", p); }
    void showProjectInfo(juce::Component* p) override { shown.emplace_back("projectInfo", p); }
    void showExportDialog(juce::Component* p) override { shown.emplace_back("export", p); }
    void showPresetDialog(juce::Component* p) override { shown.emplace_back("presets", p); }
    void showSavePresetDialog(juce::Component* p) override { shown.emplace_back("savePreset", p); }
    void showSendCrashLogDialog(juce::Component* p) override { shown.emplace_back("crashLog", p); }
    void showTestDialog(juce::Component* p) override { shown.emplace_back("test", p); }
    void showDebugSettingsDialog(juce::Component* p) override { shown.emplace_back("debugSettings", p); }

    // One entry per call, in call order. The component pointers serve only for comparison by
    // address.
    std::vector<std::pair<std::string, juce::Component*>> shown;
};

// Puts a launcher in the registry's place of the dialogs for one scope.
class ScopedDialogsInstead
{
public:
    // The current launcher is read in the initialiser, before the body removes it from the
    // registry; afterwards it could no longer be found. The caller keeps ownership of the new
    // launcher, which must outlive this scope.
    explicit ScopedDialogsInstead(VX::UI::VxIDialogs& dialogs)
        : m_previous(InterfaceManager::getTypedInterface<VX::UI::VxIDialogs>())
    {
        InterfaceManager::removeInterface<VX::UI::VxIDialogs>();
        InterfaceManager::setInterface<VX::UI::VxIDialogs>(&dialogs);
    }
    ~ScopedDialogsInstead()
    {
        InterfaceManager::removeInterface<VX::UI::VxIDialogs>();
        InterfaceManager::setInterface<VX::UI::VxIDialogs>(m_previous);
    }
    ScopedDialogsInstead(const ScopedDialogsInstead&) = delete;
    ScopedDialogsInstead& operator=(const ScopedDialogsInstead&) = delete;

private:
    VX::UI::VxIDialogs* m_previous;
};

// Builds the application's components anew for each test and takes them down afterwards. A test
// starts at rest on a new, empty project, with an unanswered script and an empty event list.
// Commands go in through m_commands or m_main, settle() lets their jobs and messages run out, and
// the results are read from m_recorder, m_user, m_state and the log.
class MainComponentCommandTest : public testing::Test
{
protected:
    // The order matters. Environment, assertion mode, temporary folder, loop quit and scripted
    // user are in place before createComponents(), so the components come up with them already in
    // effect. The interfaces are fetched after that, and the main component is built last on top
    // of them.
    void SetUp() override
    {
        if (const char* previous = std::getenv("QUORVIN_AUDIO_DEVICE"))
            m_previous_audio_device = previous;
        ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
        // Kept because the assertion mode is set for the whole process and TearDown has to hand it
        // back to the tests that follow.
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        // A save makes the bundle's folder the current one: put the previous one back afterwards.
        m_previous_working_folder = juce::File::getCurrentWorkingDirectory();
        // getNonexistentChildFile picks a name that is not taken yet, so files left behind by an
        // earlier run cannot mix with those of this test.
        m_folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("MainCommands", "");
        ASSERT_TRUE(m_folder.createDirectory());
        // A quit writes the application settings, and would end the message loop the test runs.
        m_config_home.emplace("XDG_CONFIG_HOME", m_folder.getChildFile("config").getFullPathName().toRawUTF8());
        // The lambda captures this fixture, so it must not stay installed longer than the fixture
        // lives. The function it replaces is kept and installed again in TearDown.
        m_previous_loop_quit = VX::Lifecycle::VxShutDownHandler::installLoopQuit(
            [this](VX::Lifecycle::ApplicationExitCode exitCode) { m_loop_quits.push_back(exitCode); });
        m_user = std::make_shared<ScriptedUser>();
        m_previous_user = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_user);

        VX::Lifecycle::createComponents();
        // These raw pointers belong to the component registry's world: they are filled after
        // createComponents() and not used once TearDown has called shutdownComponents().
        m_state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
        m_pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        m_commands = InterfaceManager::getTypedInterface<VX::UI::VxICommandHandler>();
        m_main = std::make_unique<QuitRecordingMainComponent>();
        // settle() uses both m_pool and m_main, so this is the earliest point at which it can run.
        ASSERT_TRUE(settle());
        // The application starts with a new project; only then is there a project to save.
        ASSERT_TRUE(m_state->isFlagSet(Flag::IsSaved));
        // The project counts as saved, as just checked, so no question comes up. On unsaved work
        // the script's default answer, Cancel, would stop the new project here.
        m_main->handleCommandProjectNew();
        ASSERT_TRUE(settle());
        // The resting state offers these only with tracks or analysis data, which the empty project lacks.
        const std::vector<VX::UI::VxCommandIdentifier> offered{
            VX::UI::TransportTogglePlayback, VX::UI::TransportPlayDigitalMaster, VX::UI::TransportPlayAnalogPreview,
            VX::UI::AnalysisShowGrooveWidth, VX::UI::AnalysisShowGrooveDepth, VX::UI::AnalysisShowLand,
            VX::UI::AnalysisShowStylusVelocity, VX::UI::AnalysisShowGrooveView, VX::UI::AnalysisShowScopeView};
        // The first list names the commands to enable and the second, empty here, those to
        // disable. The unique_ptr is needed because postMessageSync() takes a reference and leaves
        // the message with the caller, unlike postMessageAsync(), which is given the pointer.
        auto offer = std::unique_ptr<VxMessageChangeCommandsEnabled>(VxMessageHandler::createMessage<VxMessageChangeCommandsEnabled>(
            offered, std::vector<VX::UI::VxCommandIdentifier>{}));
        VxMessageHandler::postMessageSync(*offer);
        // Created last, so the NewProject event of the set-up is not in the list that the tests
        // compare.
        m_recorder = std::make_unique<ProcessingEventRecorder>();
    }

    // Undoes SetUp roughly backwards. The recorder and the main component go while the components
    // they use still exist, then outstanding asynchronous tasks are awaited, and only then are the
    // components shut down. User, working folder, loop quit and environment follow once nothing is
    // left that would use them.
    void TearDown() override
    {
        // m_main is null when SetUp stopped before building it, or when a test has already
        // destroyed it; settle() would dereference it.
        if (m_main != nullptr)
            settle();
        m_recorder.reset();
        m_main.reset();
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_user);
        // Done before the folder is deleted, since after a save the current directory may lie
        // inside it.
        m_previous_working_folder.setAsCurrentWorkingDirectory();
        VX::Lifecycle::VxShutDownHandler::installLoopQuit(std::move(m_previous_loop_quit));
        m_config_home.reset();
        m_folder.deleteRecursively();
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        if (m_previous_audio_device)
            ::setenv("QUORVIN_AUDIO_DEVICE", m_previous_audio_device->c_str(), 1);
        else
            ::unsetenv("QUORVIN_AUDIO_DEVICE");
    }

    // Runs the message loop until the condition holds, for at most 60 seconds. On a timeout it
    // returns false instead of hanging, so callers have to check the result.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(60));
    }

    // No job left (save-then-continue, thumbnails, processing), every posted message delivered and no event
    // waiting. Playback only starts while no one writes the project, so the jobs must be over too.
    bool settle()
    {
        // The condition is evaluated afresh while messages are pumped, because a finished job may
        // post a message and a message may start another job. The loop walks the job groups by
        // number from StandAlone to LoadProject, so a group added outside that range would not be
        // waited for.
        return pumpUntil([this] {
            for (int group = VX::ThreadPool::StandAlone; group <= VX::ThreadPool::LoadProject; ++group)
                if (m_pool->hasJobGroup(static_cast<VX::ThreadPool::VxJobGroupId>(group)))
                    return false;
            return m_main->isApplicationIdle();
        });
    }

    // Appends the configured project extension to the name, so "kept" becomes the file "kept" plus
    // that extension in the test's own folder. The same name always leads to the same file, which
    // lets a test compute an expected path again.
    juce::File bundleFile(const juce::String& name) const
    {
        const auto* extension = VX::Config::getConfigItem<VX::Config::VxConfigItemId::ProjectFileExtension>();
        return m_folder.getChildFile(name + juce::String(extension->get()));
    }

    // Saves the project into a bundle of its own; afterwards it is neither temporary nor unsaved.
    void giveTheProjectABundle()
    {
        // The target must be scripted before the save, because saveProjectAsync(true) asks the
        // chooser even when the project already has a bundle. The ASSERTs leave only this helper,
        // hence the ASSERT_NO_FATAL_FAILURE around its calls. At the end the script and the events
        // are cleared, so the caller does not count this save.
        m_user->saveChoice = bundleFile("kept");
        const auto [started, event] = m_main->saveProjectAsync(true);
        ASSERT_TRUE(started);
        ASSERT_NE(event, nullptr);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(m_state->isFlagSet(Flag::IsSaved));
        ASSERT_FALSE(m_state->isFlagSet(Flag::IsTemporary));
        m_user->reset();
        m_recorder->events.clear();
    }

    // Changes the two flags alone and touches no file or project data. This puts the project into
    // any combination of the two without having to edit it.
    void setSavedAndTemporary(bool saved, bool temporary)
    {
        (saved ? m_state->addFlag(Flag::IsSaved) : m_state->removeFlag(Flag::IsSaved));
        (temporary ? m_state->addFlag(Flag::IsTemporary) : m_state->removeFlag(Flag::IsTemporary));
    }

    // Declared first, so it is set up before JUCE and the other members and is destroyed after
    // them.
    Quorvin::Test::StandaloneApplicationScope m_standalone;

    // Keeps JUCE's GUI and message manager alive. It stands before every member that holds
    // components, because those must be created after it and destroyed before it.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    std::optional<std::string> m_previous_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
    juce::File m_previous_working_folder;
    juce::File m_folder;
    // An optional because its value depends on m_folder, which is not known before SetUp runs.
    // TearDown resets it explicitly, which restores the variable before the folder is deleted.
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_config_home;
    VX::Lifecycle::VxShutDownHandler::LoopQuit m_previous_loop_quit;
    // Exit codes that reached the installed loop quit. An entry here means the shutdown went all
    // the way through, whereas QuitRecordingMainComponent::quits shows only that it was asked for.
    std::vector<VX::Lifecycle::ApplicationExitCode> m_loop_quits;
    std::shared_ptr<ScriptedUser> m_user;
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_user;
    VX::ProjectHandling::VxIProjectState* m_state = nullptr;
    VX::ThreadPool::VxIThreadPool* m_pool = nullptr;
    VX::UI::VxICommandHandler* m_commands = nullptr;
    std::unique_ptr<QuitRecordingMainComponent> m_main;
    std::unique_ptr<ProcessingEventRecorder> m_recorder;
};

// Chosen and Failing put a path into the script. None and Cancelled both leave it empty and differ
// only in the expected number of save dialogs, 0 against 1.
enum class SaveTarget
{
    None,      // the save dialog is not expected
    Chosen,    // a writable new bundle
    Cancelled, // the dialog answers no file
    Failing    // a bundle below a plain file: the save fails
};

// One row: the state before the command, the scripted reactions, and the expected outcome.
// withBundle false also means that the project is flagged as temporary. answer matters only in
// rows where questions is 1.
struct UnsavedDataCase
{
    const char* name;
    bool saved;
    bool withBundle;
    VxUserResponse answer;
    SaveTarget saveTarget;
    int questions;
    std::vector<EventId> events;
};
} // namespace

TEST_F(MainComponentCommandTest, NewProjectAsksAboutUnsavedWorkAndGoesOnOnlyAfterASuccessfulSave)
{
    // For example "temporary, Yes, save fails": the question comes once, the chooser comes once
    // because there is no bundle, and the save starts but fails, so the events end at SaveProject
    // with no NewProject behind it. "with bundle, Yes" needs no chooser and gets both events.
    const std::vector<UnsavedDataCase> cases{
        {"saved temporary", true, false, VxUserResponse::Cancel, SaveTarget::None, 0, {EventId::NewProject}},
        {"saved with bundle", true, true, VxUserResponse::Cancel, SaveTarget::None, 0, {EventId::NewProject}},
        {"temporary, Cancel", false, false, VxUserResponse::Cancel, SaveTarget::None, 1, {}},
        {"temporary, No", false, false, VxUserResponse::No, SaveTarget::None, 1, {EventId::NewProject}},
        {"temporary, Yes", false, false, VxUserResponse::Yes, SaveTarget::Chosen, 1,
         {EventId::SaveProject, EventId::NewProject}},
        {"temporary, Yes, dialog cancelled", false, false, VxUserResponse::Yes, SaveTarget::Cancelled, 1, {}},
        {"temporary, Yes, save fails", false, false, VxUserResponse::Yes, SaveTarget::Failing, 1,
         {EventId::SaveProject}},
        {"with bundle, Cancel", false, true, VxUserResponse::Cancel, SaveTarget::None, 1, {}},
        {"with bundle, No", false, true, VxUserResponse::No, SaveTarget::None, 1, {EventId::NewProject}},
        {"with bundle, Yes", false, true, VxUserResponse::Yes, SaveTarget::None, 1,
         {EventId::SaveProject, EventId::NewProject}},
    };
    // A plain file cannot have children, so a bundle path that runs through it cannot be created.
    // This makes the save fail without relying on file permissions.
    ASSERT_TRUE(m_folder.getChildFile("plain file").replaceWithText("x"));

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // Each row leaves its own flags behind, so they are cleared before the row's state is
        // built.
        m_state->resetFlags();
        if (testCase.withBundle)
        {
            ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle());
        }
        // Comes after the helper, which always ends on a saved project; rows with unsaved work
        // need that flag taken away again.
        setSavedAndTemporary(testCase.saved, !testCase.withBundle);
        // The reset has to come before the script is filled, because it puts the answer back to
        // Cancel and empties both file choices.
        m_user->reset();
        m_user->answer = testCase.answer;
        if (testCase.saveTarget == SaveTarget::Chosen)
            m_user->saveChoice = bundleFile(testCase.name);
        else if (testCase.saveTarget == SaveTarget::Failing)
            m_user->saveChoice = m_folder.getChildFile("plain file").getChildFile("below").getChildFile("x.quorvin");
        // Rows share answers, and so share log lines. Without clearing the log, a line from an
        // earlier row could satisfy the check below.
        m_recorder->events.clear();
        m_log.clear();

        m_commands->executeCommand(VX::UI::ProjectNew);
        // Waits for the whole chain: the save job, and the new project that is started once the
        // save has succeeded.
        ASSERT_TRUE(settle());

        EXPECT_EQ(m_recorder->events, testCase.events);
        EXPECT_EQ(m_user->questions, testCase.questions);
        EXPECT_EQ(m_user->saveDialogs, testCase.saveTarget == SaveTarget::None ? 0 : 1);
        if (testCase.questions == 1)
        {
            // Looked at only if a question was asked; otherwise the parent is still null from the
            // reset.
            EXPECT_EQ(m_user->questionParent, &m_main->getRecordSection());
            EXPECT_TRUE(m_log.contains(std::string("User responds whether current project should be saved : ")
                                       + std::string(VX::UI::getEnumValueName(testCase.answer))));
        }
        if (testCase.saveTarget == SaveTarget::Failing)
        {
            EXPECT_FALSE(m_state->isFlagSet(Flag::IsSaved)) << "the work was not kept, so it must not be replaced";
        }
    }
}

// A project handed over by a later start just after the user answered Save in a command's question, or chose the
// target in the Save As chooser: it waits until what the answer set going (the save, then the new project or the
// other file) has finished, then opens without asking again.
TEST_F(MainComponentCommandTest, AProjectHandedOverAfterASaveAnswerWaitsForWhatTheAnswerStartedAndAsksNoMore)
{
    ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle());
    const auto handedOver = bundleFile("handed over");
    const auto dropped = bundleFile("dropped");
    // Copies of a bundle that was really saved, so that both files can be loaded. Separate names
    // make it possible to tell from the project name which of them was opened last.
    ASSERT_TRUE(bundleFile("kept").copyFileTo(handedOver));
    ASSERT_TRUE(bundleFile("kept").copyFileTo(dropped));
    struct Case
    {
        const char* name;
        std::function<void()> command;
        int questions;
        std::vector<EventId> events;
    };
    // In the second row the answer Yes saves the current project, then loads the dropped file, and
    // only then comes the handed-over one: SaveProject, LoadProject, LoadProject. The single
    // question belongs to the command; a second one would mean that the hand-over had asked as
    // well.
    const Case cases[] = {
        {"Save Project? of New", [this] { m_commands->executeCommand(VX::UI::ProjectNew); }, 1,
         {EventId::SaveProject, EventId::NewProject, EventId::LoadProject}},
        {"Save Project? of a dropped file", [&] { m_main->handleCommandProjectOpen(dropped); }, 1,
         {EventId::SaveProject, EventId::LoadProject, EventId::LoadProject}},
        {"Save As chooser", [this] { m_commands->executeCommand(VX::UI::ProjectSaveAs); }, 0,
         {EventId::SaveProject, EventId::LoadProject}},
    };
    auto* projects = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>();
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // Makes the work unsaved again, since the project loaded at the end of the previous row
        // would not lead to a question.
        m_state->removeFlag(Flag::IsSaved);
        m_user->reset();
        m_user->answer = VxUserResponse::Yes;
        m_user->saveChoice = bundleFile(testCase.name);
        m_recorder->events.clear();

        testCase.command();
        // No messages are pumped between the command and the hand-over, so what the answer started
        // is still under way and isWaiting() must be true. Pumping here would let it finish first
        // and the test would miss the case.
        VX::Main::VxProjectOpenHandOver handOver;
        handOver.handOver(VX::Main::VxSingleInstance::makeHandOverText({handedOver.getFullPathName()}, m_folder));
        EXPECT_TRUE(handOver.isWaiting());
        // settle() knows nothing of the hand-over object, so its two phases, waiting and opening,
        // are awaited first. settle() then lets the rest of the load run out.
        ASSERT_TRUE(pumpUntil([&] { return !handOver.isWaiting() && !handOver.isOpening(); }));
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_user->questions, testCase.questions);
        EXPECT_EQ(m_recorder->events, testCase.events);
        // Both files load with the same event, so only the project name shows that the handed-over
        // file was the last one opened.
        EXPECT_EQ(projects->getProjectName(), handedOver.getFileName());
    }
}

TEST_F(MainComponentCommandTest, OpenAsksForAFileOnlyWithoutOneAndAsksAboutUnsavedWorkFirst)
{
    ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle());
    // The file that the helper has just written, so loading it can succeed.
    const auto bundle = bundleFile("kept");

    // From the menu on a saved project: the chooser, cancelled, loads nothing.
    m_commands->executeCommand(VX::UI::ProjectOpen);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_user->openDialogs, 1);
    EXPECT_EQ(m_user->questions, 0);
    EXPECT_TRUE(m_recorder->events.empty());

    // From the menu, a file chosen.
    m_user->openChoice = bundle;
    // The script is not reset between the two menu rounds, so the dialog count goes on from 1 to
    // 2.
    m_commands->executeCommand(VX::UI::ProjectOpen);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_user->openDialogs, 2);
    EXPECT_EQ(m_recorder->events, std::vector<EventId>{EventId::LoadProject});

    // A dropped file on unsaved work: the question, then the file without the chooser; Cancel keeps the work.
    for (const auto answer : {VxUserResponse::Cancel, VxUserResponse::No})
    {
        SCOPED_TRACE(std::string(VX::UI::getEnumValueName(answer)));
        // Also empties openChoice: a chooser opened by mistake would be counted and would deliver
        // no file.
        m_user->reset();
        m_user->answer = answer;
        // Needed in each round, because the question appears only for unsaved work.
        m_state->removeFlag(Flag::IsSaved);
        m_recorder->events.clear();
        // Called with a file, as for a drop, whereas the menu command above brings none and
        // therefore needs the chooser.
        m_main->handleCommandProjectOpen(bundle);
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_user->questions, 1);
        EXPECT_EQ(m_user->openDialogs, 0);
        EXPECT_EQ(m_recorder->events,
                  answer == VxUserResponse::No ? std::vector<EventId>{EventId::LoadProject} : std::vector<EventId>{});
    }
}

TEST_F(MainComponentCommandTest, SaveAsksForATargetOnlyWhenNeededAndPostsNothingForASavedBundle)
{
    // started and posted are separate on purpose. Saving an already saved bundle succeeds with
    // nothing to do, so it returns true and no event. A cancelled chooser returns false and no
    // event.
    struct SaveCase
    {
        const char* name;
        bool saved;
        bool temporary;
        bool saveAs;
        bool chooserAnswers;
        bool started;
        bool posted;
        int dialogs;
    };
    const std::vector<SaveCase> cases{
        {"saved bundle, Save", true, false, false, true, true, false, 0},
        {"unsaved bundle, Save", false, false, false, true, true, true, 0},
        {"unsaved temporary, Save", false, true, false, true, true, true, 1},
        {"unsaved temporary, Save, cancelled", false, true, false, false, false, false, 1},
        {"saved bundle, Save As", true, false, true, true, true, true, 1},
        {"saved bundle, Save As, cancelled", true, false, true, false, false, false, 1},
    };
    ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle());

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // The project on disk keeps its bundle in every row; only the flags make it look unsaved
        // or temporary.
        setSavedAndTemporary(testCase.saved, testCase.temporary);
        m_user->reset();
        if (testCase.chooserAnswers)
            m_user->saveChoice = bundleFile(testCase.name);
        m_recorder->events.clear();

        const auto [started, event] = m_main->saveProjectAsync(testCase.saveAs);
        // The save runs asynchronously, so the event's promise and the flags can be judged only
        // after this.
        ASSERT_TRUE(settle());

        EXPECT_EQ(started, testCase.started);
        EXPECT_EQ(event != nullptr, testCase.posted);
        EXPECT_EQ(m_user->saveDialogs, testCase.dialogs);
        EXPECT_EQ(m_recorder->events,
                  testCase.posted ? std::vector<EventId>{EventId::SaveProject} : std::vector<EventId>{});
        if (event != nullptr)
        {
            EXPECT_TRUE(event->getPromiseEvent().isSignalled());
            // The event names a file only when the chooser supplied one. "unsaved bundle, Save"
            // shows no dialog and carries an empty file, while "unsaved temporary, Save" carries
            // the chosen one.
            EXPECT_EQ(event->getProjectFile(), testCase.dialogs == 1 ? bundleFile(testCase.name) : juce::File());
            EXPECT_TRUE(m_state->isFlagSet(Flag::IsSaved));
        }
    }
    // The command saves like the operation: nothing for a saved bundle.
    m_recorder->events.clear();
    // The last row was a cancelled Save As on a saved bundle, so the project is still saved and
    // not temporary here.
    m_commands->executeCommand(VX::UI::ProjectSave);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(m_recorder->events.empty());
}

// The project is empty, so the null device plays it to its end at once: only the start is observed here.
TEST_F(MainComponentCommandTest, PlaybackToggleRefreshesAtTheConfiguredRateAndTicksItsCommand)
{
    auto* audio = InterfaceManager::getTypedInterface<VxIAudioController>();
    const auto toggle = m_commands->getCommand(VX::UI::TransportTogglePlayback);
    // The timer period is a whole number of milliseconds: 1000 / 15 = 66.67, cut to 66. A rate of
    // 0 means no refresh timer at all, expressed by the empty optional.
    for (const auto& [rate, period] : {std::pair<int, std::optional<int>>{15, 66}, {0, std::nullopt}})
    {
        SCOPED_TRACE(rate);
        const ScopedPlaybackRefreshRate refreshRate(rate);
        // The command is a toggle, so playback left over from the previous round would be stopped
        // by it and not started.
        ASSERT_TRUE(pumpUntil([audio] { return !audio->isPlaying(); }));
        // Takes the tick of the previous round away, so that the tick seen at the end must come
        // from this round's command.
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageChangeCommandTicked>(
            VX::UI::TransportTogglePlayback, false));
        ASSERT_TRUE(settle());
        ASSERT_FALSE(toggle->isTicked());
        m_commands->executeCommand(VX::UI::TransportTogglePlayback);
        // Checked straight after the command, before any message is pumped, because the end of the
        // empty project's playback could already change the timer.
        EXPECT_EQ(m_main->isTimerRunning(), period.has_value());
        if (period)
        {
            EXPECT_EQ(m_main->getTimerInterval(), *period);
        }
        EXPECT_FALSE(toggle->isTicked()) << "the tick arrives as a message";
        ASSERT_TRUE(settle());
        EXPECT_TRUE(toggle->isTicked());
        EXPECT_TRUE(m_log.contains("Executing command TransportTogglePlayback"));
        // Without this the 66 ms timer of the first round could still run in the second, which
        // expects none.
        m_main->stopTimer();
    }
}

TEST_F(MainComponentCommandTest, ViewAndPlayModeCommandsSwitchTheSectionsAndTheirTicks)
{
    // The scope view comes first and the groove view second, so that both directions of the switch
    // are seen: the section that was hidden and disabled must come back visible and enabled.
    m_commands->executeCommand(VX::UI::AnalysisShowScopeView);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(m_main->getScopeSection().isVisible());
    EXPECT_FALSE(m_main->getRecordSection().isVisible());
    EXPECT_FALSE(m_main->getRecordSection().isEnabled());
    EXPECT_TRUE(m_commands->getCommand(VX::UI::AnalysisShowScopeView)->isTicked());

    m_commands->executeCommand(VX::UI::AnalysisShowGrooveView);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(m_main->getRecordSection().isVisible());
    EXPECT_TRUE(m_main->getRecordSection().isEnabled());
    EXPECT_FALSE(m_main->getScopeSection().isVisible());
    EXPECT_FALSE(m_main->getScopeSection().isEnabled());
    EXPECT_TRUE(m_commands->getCommand(VX::UI::AnalysisShowGrooveView)->isTicked());

    // The preview is switched on before the master is chosen, so the false expected afterwards is
    // the result of a real change.
    m_commands->executeCommand(VX::UI::TransportPlayAnalogPreview);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(m_main->getWaveformSection().isAnalogPreview());
    EXPECT_TRUE(m_commands->getCommand(VX::UI::TransportPlayAnalogPreview)->isTicked());
    m_commands->executeCommand(VX::UI::TransportPlayDigitalMaster);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(m_main->getWaveformSection().isAnalogPreview());
    EXPECT_TRUE(m_commands->getCommand(VX::UI::TransportPlayDigitalMaster)->isTicked());

    using Parameter = VX::Data::VxAnalysisParameter;
    // From the second row on, the parameter expected differs from the one just set, so a command
    // that did nothing would be noticed.
    for (const auto& [command, parameter] :
         {std::pair{VX::UI::AnalysisShowGrooveDepth, Parameter::Depth}, std::pair{VX::UI::AnalysisShowLand, Parameter::Land},
          std::pair{VX::UI::AnalysisShowStylusVelocity, Parameter::Velocity},
          std::pair{VX::UI::AnalysisShowGrooveWidth, Parameter::Width}})
    {
        m_commands->executeCommand(command);
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_state->getAnalysisParameter(), parameter) << VX::UI::getEnumValueName(command);
        EXPECT_TRUE(m_commands->getCommand(command)->isTicked()) << VX::UI::getEnumValueName(command);
    }
}

TEST_F(MainComponentCommandTest, QuitCommandsAndClearAskForTheirShutdownAndEvent)
{
    const ShutDownRecorder shutDowns;
    // The menu's quit posts a message. The recorder above receives it alongside the application's
    // own handling, which ends in the loop quit installed by SetUp, so both the request and its
    // effect can be checked.
    m_commands->executeCommand(VX::UI::ApplicationQuit);
    ASSERT_TRUE(settle());
    using Quit = QuitRecordingMainComponent::Quit;
    EXPECT_EQ(shutDowns.requests, (std::vector<Quit>{{VX::Lifecycle::ApplicationExitCode::Success, "UserQuitViaMenu", false}}));
    EXPECT_TRUE(m_main->quits.empty()) << "the menu's quit goes through the message";
    EXPECT_EQ(m_loop_quits, std::vector<VX::Lifecycle::ApplicationExitCode>{VX::Lifecycle::ApplicationExitCode::Success})
        << "the saved project quits at once";

    // This path calls initiateShutdown() directly, where the override records it, so the result
    // can be read without pumping messages.
    m_main->quitViaFramework();
    EXPECT_EQ(m_main->quits, (std::vector<Quit>{{VX::Lifecycle::ApplicationExitCode::Success, "QuitViaFramework", false}}));

    // Clear is offered once there is analysis data.
    auto enableClear = std::unique_ptr<VxMessageChangeCommandsEnabled>(VxMessageHandler::createMessage<VxMessageChangeCommandsEnabled>(
        std::vector<VX::UI::VxCommandIdentifier>{VX::UI::ProjectClear}, std::vector<VX::UI::VxCommandIdentifier>{}));
    // Delivered synchronously, so the command is already enabled when the next line executes it.
    VxMessageHandler::postMessageSync(*enableClear);
    m_commands->executeCommand(VX::UI::ProjectClear);
    // Has to be checked before settle(): quitting is refused while the clear is still under way.
    EXPECT_FALSE(m_main->isQuitAllowed());
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_recorder->events, std::vector<EventId>{EventId::ClearGroove});
}

TEST_F(MainComponentCommandTest, HelpCommandsOpenTheMakersPagesInTheBrowser)
{
    const auto stubFolder = m_folder.getChildFile("bin");
    ASSERT_TRUE(stubFolder.createDirectory());
    const auto stub = stubFolder.getChildFile("xdg-open");
    // Writes its argument to a file of its own and then renames it. $0 is the script's path and $$
    // its process number, so process 123 writes "xdg-open.123.tmp" and moves it to
    // "xdg-open.address". The rename makes the address appear complete, so the waiting test cannot
    // read it half written. The "\n" argument matters as well, because JUCE would otherwise write
    // "\r\n" and break the interpreter line.
    ASSERT_TRUE(stub.replaceWithText("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.$$.tmp\" && mv \"$0.$$.tmp\" \"$0.address\"\n",
                                    false, false, "\n"));
    // The search through PATH takes only executable files, so without this the stub would be
    // passed over.
    ASSERT_TRUE(stub.setExecutePermission(true));
    const auto address = stubFolder.getChildFile("xdg-open.address");
    const ScopedPathPrefix stubFirst(stubFolder);

    for (const auto& [command, path] : {std::pair{VX::UI::HelpContactSupport, "/support/"},
                                        std::pair{VX::UI::HelpFeedback, "/feedback/"}})
    {
        SCOPED_TRACE(path);
        // The file of the previous page would end the wait at once and be compared with the wrong
        // path.
        address.deleteFile();
        m_commands->executeCommand(command);
        EXPECT_TRUE(pumpUntil([&] { return address.existsAsFile(); }));
        const auto opened = address.loadFileAsString();
        EXPECT_TRUE(opened.startsWith("https://")) << opened;
        EXPECT_TRUE(opened.endsWith(path)) << opened;
        // toString(true) includes any query parameters, so the whole address is compared and not
        // just its beginning and end.
        EXPECT_EQ(opened, MainComponent::getWebPage(path).toString(true));
    }
}

// Playback that does not start leaves neither the refresh timer running nor the command ticked.
TEST_F(MainComponentCommandTest, PlaybackThatCannotStartWithoutADeviceStopsTheTimerAndClearsTheTick)
{
    auto* audio = InterfaceManager::getTypedInterface<VxIAudioController>();
    auto* devices = InterfaceManager::getTypedInterface<VX::Audio::VxIAudioDeviceHandler>();
    // Remembered for the end of the test, because the project rate is global and is cleared next.
    const double previousRate = VX::Lifecycle::getProjectSampleRate();
    // Without a project rate the controller does not reopen the device it finds closed.
    VX::Lifecycle::clearProjectSampleRate();
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProjectSampleRateChanged>());
    // Ticks the command beforehand. Otherwise an unticked command at the end would prove nothing.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageChangeCommandTicked>(VX::UI::TransportTogglePlayback, true));
    ASSERT_TRUE(settle());
    // Closed only after the messages above are through, so that handling them cannot bring the
    // device back.
    devices->getAudioDeviceManager().closeAudioDevice();
    const auto toggle = m_commands->getCommand(VX::UI::TransportTogglePlayback);
    ASSERT_TRUE(toggle->isTicked());
    m_log.clear();

    {
        const ScopedPlaybackRefreshRate refreshRate(15);
        // The false makes the call synchronous, so playback and timer can be checked on the next
        // lines. The result tells that the command found its target, not that playback began, so
        // true is expected despite the device error.
        EXPECT_TRUE(m_commands->getCommandManager().invokeDirectly(VX::UI::TransportTogglePlayback, false));
        EXPECT_FALSE(audio->isPlaying());
        // At a rate of 15 a successful start would leave a 66 ms timer running, so a stopped timer
        // here is the effect of the failure and not of the setting.
        EXPECT_FALSE(m_main->isTimerRunning());
        EXPECT_TRUE(settle());
        EXPECT_FALSE(toggle->isTicked());
        EXPECT_TRUE(m_log.contains("ErrorCode::Audio::DeviceError (Code:250)"));
    }

    devices->getAudioDeviceManager().restartLastAudioDevice();
    // If there was no project rate before the test, the cleared state is already the right one and
    // there is nothing to put back.
    if (previousRate > 0.0)
    {
        EXPECT_TRUE(VX::Lifecycle::setProjectSampleRate(previousRate));
    }
    EXPECT_TRUE(settle());
}

// The section and dialog commands reach the main component's own sections, and the dialogs are centred on
// the main component or on its record section.
TEST_F(MainComponentCommandTest, SectionAndDialogCommandsReachTheMainComponentsSectionsAndParents)
{
    // Built again over a launcher that records instead of opening windows; the main component goes first.
    ASSERT_TRUE(settle());
    // Must be gone before the launcher is exchanged, so that the old main component does not
    // outlive the registration it was built with.
    m_main.reset();
    MainCommandRecordingDialogs dialogs;
    const ScopedDialogsInstead recording(dialogs);
    const auto dropMainFirst = [this](void*) { m_main.reset(); };
    // Locals are destroyed in reverse order, so this guard destroys the main component first, then
    // the earlier launcher is registered again, and the recording one goes last. It also works
    // when an ASSERT returns early. The pointer is not used by the deleter; it is non-null only
    // because unique_ptr skips the deleter for null.
    const std::unique_ptr<void, decltype(dropMainFirst)> mainGoesFirst(this, dropMainFirst);
    m_main = std::make_unique<QuitRecordingMainComponent>();
    ASSERT_TRUE(settle());
    m_recorder->events.clear();

    // Taken after the rebuild, as pointers to the earlier main component would no longer be valid.
    juce::Component* main = m_main.get();
    juce::Component* record = &m_main->getRecordSection();
    // Some commands share a dialog: loading and editing a preset both lead to "presets", saving
    // and deleting both to "savePreset".
    const std::vector<std::tuple<VX::UI::VxCommandIdentifier, std::string, juce::Component*>> dialogCases{
        {VX::UI::ProjectExport, "export", main},          {VX::UI::ProjectInfo, "projectInfo", main},
        {VX::UI::PresetLoad, "presets", main},            {VX::UI::PresetSave, "savePreset", main},
        {VX::UI::PresetDelete, "savePreset", main},       {VX::UI::PresetEdit, "presets", main},
        {VX::UI::ShowLayoutSettings, "layout", main},     {VX::UI::ShowAnalysisSettings, "analysis", record},
        {VX::UI::ShowApplicationSettings, "application", main},
        {VX::UI::ShowGrooveStatistics, "statistics", record},
        {VX::UI::HelpShowHelp, "help", main},             {VX::UI::HelpWhatsNew, "whatsNew", main},
        {VX::UI::HelpAbout, "about", record},             {VX::UI::HelpShowAcknowledgements, "acknowledgements", main},
    };
    // The resting state of the empty project offers few of these; this test is about where they lead.
    std::vector<VX::UI::VxCommandIdentifier> offered{VX::UI::WaveformZoomIn, VX::UI::WaveformZoomOut,
                                                     VX::UI::WaveformZoomFull, VX::UI::AnalysisToggleScopeRuler,
                                                     VX::UI::AnalysisToggleScopeDetails, VX::UI::AnalysisToggleScopeLegend,
                                                     VX::UI::TracklistAddSide};
    for (const auto& dialogCase : dialogCases)
        offered.push_back(std::get<0>(dialogCase));
    auto offer = std::unique_ptr<VxMessageChangeCommandsEnabled>(VxMessageHandler::createMessage<VxMessageChangeCommandsEnabled>(
        offered, std::vector<VX::UI::VxCommandIdentifier>{}));
    VxMessageHandler::postMessageSync(*offer);

    for (const auto& [command, dialog, parent] : dialogCases)
    {
        SCOPED_TRACE(std::string(VX::UI::getEnumValueName(command)));
        dialogs.shown.clear();
        EXPECT_TRUE(m_commands->getCommandManager().invokeDirectly(command, false));
        // Compares the whole list, so a second dialog or a wrong parent fails as well. The
        // invocation is synchronous and needs no settle().
        EXPECT_EQ(dialogs.shown, (std::vector<std::pair<std::string, juce::Component*>>{{dialog, parent}}));
    }

    // The waveform zoom steps by its fixed arguments.
    auto& waveform = m_main->getWaveformSection();
    const double start = waveform.getZoom();
    // Zooming in lowers the value by 0.03 a step. From a start of 1.0 the rows expect 0.97, 0.94,
    // back to 0.97, and finally 1.0 for the full view. The rows build on one another, so their
    // order matters.
    for (const auto& [command, level] : {std::pair{VX::UI::WaveformZoomIn, start - 0.03}, std::pair{VX::UI::WaveformZoomIn, start - 0.06},
                                         std::pair{VX::UI::WaveformZoomOut, start - 0.03}, std::pair{VX::UI::WaveformZoomFull, 1.0}})
    {
        EXPECT_TRUE(m_commands->getCommandManager().invokeDirectly(command, false));
        EXPECT_NEAR(waveform.getZoom(), level, 1e-9) << VX::UI::getEnumValueName(command);
    }

    // The scope toggles flip their ticks; each runs twice so the stored choices are as before.
    for (const auto command : {VX::UI::AnalysisToggleScopeRuler, VX::UI::AnalysisToggleScopeDetails,
                               VX::UI::AnalysisToggleScopeLegend})
    {
        SCOPED_TRACE(std::string(VX::UI::getEnumValueName(command)));
        // The starting tick depends on a stored setting, so it is read and not assumed.
        const bool before = m_commands->getCommand(command)->isTicked();
        EXPECT_TRUE(m_commands->getCommandManager().invokeDirectly(command, false));
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_commands->getCommand(command)->isTicked(), !before);
        EXPECT_TRUE(m_commands->getCommandManager().invokeDirectly(command, false));
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_commands->getCommand(command)->isTicked(), before);
    }

    // The tracks section adds a side.
    EXPECT_TRUE(m_commands->getCommandManager().invokeDirectly(VX::UI::TracklistAddSide, false));
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_recorder->events, std::vector<EventId>{EventId::AddSide});
}
