// The main window's reactions in this process, over the application's real components with a scripted user:
// the quit requests and what they leave in the settings file, the window title, the settings messages, the
// errors of an unattended run and the low-disk notice.

#include "Components/DevelopmentStageHandler/VxDevelopmentStageHandler.h"
#include "Components/Presets/VxIPresetHandler.h"
#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxApplicationSettingsWrite.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxEventAddTracks.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "Main/VxShutDownHandler.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/SmallDisk.h"
#include "Support/UserInteractionStandIn.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/ShownTooltip.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/Controls/VxTooltipMenuItem.h"
#include "UserInterface/Sections/PresetControl/VxPresetControlSection.h"
#include "UserInterface/Sections/Record/VxRecordSection.h"
#include "UserInterface/Sections/Scope/VxScopeGLComponent.h"
#include "UserInterface/Sections/Scope/VxScopeSection.h"
#include "UserInterface/Sections/Tracks/VxTracksSection.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"
#include "UserInterface/Sections/Waveform/VxWaveformSection.h"
#include "UserInterface/Windows/ProgressWindow/VxProgressBar.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxUnits.h"
#include "Utilities/VxUuid.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using VX::Lifecycle::ApplicationExitCode;
using VX::Main::MainComponent;
using VX::UI::VxUserResponse;
namespace Flag = VX::ProjectHandling::VxProjectStateFlag;
using EventId = StateMachineClient::EventId;
using StateId = StateMachineClient::StateId;

// Answers the questions from a script and counts what was asked.
class ReactionScriptedUser : public Quorvin::Test::UserInteractionStandIn
{
public:
    // The scripted answer starts as Cancel, so a save question that a test did not prepare for
    // stops a quit instead of saving or dropping the project.
    VxUserResponse showAlertSaveProject(juce::Component*) override
    {
        ++saveQuestions;
        return saveAnswer;
    }
    // An empty file, the initial value of saveChoice, stands for a chooser that was cancelled.
    // Tests set saveChoice first whenever a save has to get a path.
    juce::File showDialogSaveProject() override
    {
        ++saveDialogs;
        return saveChoice;
    }
    // Counted apart from showAlertGrooveMustUpdate: the tests expect this question after changed
    // settings and the other one after changed tracks, and a shared counter could not tell which
    // of the two came up. Both read the same grooveAnswer.
    bool showAlertGrooveShouldUpdate(juce::Component* parent) override
    {
        ++grooveQuestions;
        questionParent = parent;
        return grooveAnswer;
    }
    // The hook runs after the question is counted and before the answer is returned. Whatever it
    // changes is therefore already in place when the caller looks at the answer, just as with
    // events that arrive while a real modal box is open.
    bool showAlertGrooveMustUpdate(juce::Component* parent) override
    {
        ++grooveMustQuestions;
        questionParent = parent;
        if (whileAsked)
            whileAsked();
        return grooveAnswer;
    }
    void showError(juce::Component* parent, std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> error) override
    {
        // Keeps the shared pointer and not just a text, so a test can check that the record shown
        // is the very one it posted.
        shownErrors.push_back(error);
        questionParent = parent;
    }

    // Assigns a fresh object over this one, which puts back answers, counters, hook and shown
    // errors in one step. The address stays the same, so the registry's pointer to this user
    // remains valid. Answers have to be scripted after this call, because it wipes them too.
    void reset() { *this = ReactionScriptedUser(); }

    VxUserResponse saveAnswer = VxUserResponse::Cancel;
    juce::File saveChoice;
    bool grooveAnswer = false;
    int saveQuestions = 0;
    int saveDialogs = 0;
    int grooveQuestions = 0;
    int grooveMustQuestions = 0;
    // Runs while the modal question is up, as other events do.
    std::function<void()> whileAsked;
    juce::Component* questionParent = nullptr;
    std::vector<std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>> shownErrors;
};

// The events that left the resting state, in order.
class ReactionEventRecorder : public VX::StateMachine::VxIStateMachineListener
{
public:
    // An exit from any other state, or one without an event, is ignored. The list thus shows which
    // work was started from the resting state: GenerateGroove and ClearGroove are what the tests
    // look for, and an empty list means nothing was started.
    void StateExit(StateId state, EventPtr event) override
    {
        if (state == StateId::DiscLayout && event != nullptr)
            events.push_back(static_cast<EventId>(event->getId()));
    }
    std::vector<EventId> events;
};

// Records the exit codes the message loop was asked to end with, and keeps the loop running.
class LoopQuitRecorder
{
public:
    // installLoopQuit hands back the handler it replaces, which is kept for the destructor. The
    // installed lambda holds this object's address, so the recorder is neither copied nor assigned
    // and has to stay alive for as long as its handler is installed.
    LoopQuitRecorder()
        : m_previous(VX::Lifecycle::VxShutDownHandler::installLoopQuit(
              [this](ApplicationExitCode exitCode) { exitCodes.push_back(exitCode); }))
    {
    }
    ~LoopQuitRecorder() { VX::Lifecycle::VxShutDownHandler::installLoopQuit(std::move(m_previous)); }
    LoopQuitRecorder(const LoopQuitRecorder&) = delete;
    LoopQuitRecorder& operator=(const LoopQuitRecorder&) = delete;

    // Declared before m_previous and so constructed before it. The handler that writes into this
    // list is installed while m_previous is being initialised, when the list has to exist already.
    std::vector<ApplicationExitCode> exitCodes;

private:
    VX::Lifecycle::VxShutDownHandler::LoopQuit m_previous;
};

// Sets the process-wide development stage for one scope.
class ScopedDevelopmentStage : public VX::Util::VxDevelopmentStageHandler
{
public:
    // Deriving from the handler gives access to its stage text and stage value. The initialisers
    // copy both before the body overwrites the text and lets setEnumFromString derive the value
    // from it.
    explicit ScopedDevelopmentStage(const std::string& stageText)
        : m_previous_text(m_stage_as_string), m_previous_stage(m_stage)
    {
        m_stage_as_string = stageText;
        setEnumFromString();
    }
    ~ScopedDevelopmentStage() override
    {
        // Text and value are put back directly, without parsing the text again, so the earlier
        // pair returns exactly as it was. Scopes may follow one another or nest, as long as the
        // inner one ends first.
        m_stage_as_string = m_previous_text;
        m_stage = m_previous_stage;
    }

private:
    std::string m_previous_text;
    VX::Util::DevelopmentStage m_previous_stage;
};

// An error record of any code.
class ReactionErrorRecord : public VX::ErrorHandling::VxErrorData_Base
{
public:
    // The flags replace whatever the base class set and are not added to it. They matter to the
    // outcome: the error test expects a record with DefaultFlags to be shown and one with Announce
    // not to be.
    ReactionErrorRecord(VX::ErrorHandling::ErrorCode code, std::uint32_t flags)
    {
        setErrorCode(code);
        getFlags() = flags;
    }
    std::string getPublicText() const override { return "public text"; }
    std::string toString() const override { return "record"; }
    std::string& getAdditionalText() override { return m_additional_text; }
    std::string getValuesAsString() const override { return {}; }

private:
    std::string m_additional_text;
};

// Receives the message boxes asked for.
class MessageBoxRecorder
{
public:
    // The registration is tied to this object's address, which is why copying is ruled out. The
    // destructor unregisters in its body, before the list of boxes is destroyed, so no message can
    // reach a list that is gone.
    MessageBoxRecorder() { VxMessageHandler::registerMessageCallback(this, &MessageBoxRecorder::onShowMessageBox); }
    ~MessageBoxRecorder() { VxMessageHandler::unregisterReceiver(this); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Copies the payload into the list, so the recorded values stay readable after the message
    // itself has been deleted.
    void onShowMessageBox(const VxMessageShowMessageBox& message) { boxes.push_back(message.getPayload()); }
    std::vector<VxMessagePayloadShowMessageBox> boxes;
};

// Sets one configuration item for a scope and restores its earlier value at the end, also when a
// failed ASSERT leaves the test early. Value is the decayed type of what get() returns, so a copy
// is kept even if the item returns a reference.
template <std::int32_t Id>
class ScopedConfigValue
{
public:
    using Value = std::decay_t<decltype(VX::Config::getConfigItem<Id>()->get())>;
    explicit ScopedConfigValue(Value value) : m_item(VX::Config::getConfigItem<Id>()), m_previous(m_item->get())
    {
        m_item->set(value, 0, 0);
    }
    ~ScopedConfigValue() { m_item->set(m_previous, 0, 0); }
    ScopedConfigValue(const ScopedConfigValue&) = delete;
    ScopedConfigValue& operator=(const ScopedConfigValue&) = delete;

private:
    // Has to stay ahead of m_previous: members are initialised in the order of their declaration,
    // and m_previous is read through this pointer.
    VX::Config::VxConfigItemType<Id>* m_item;
    Value m_previous;
};

// Builds the application's real components and a MainComponent for each test, with the scripted
// user in place of dialogs and the configuration directed into a temporary folder. Tests act by
// posting messages or by calling StateEntry as the state machine would, wait with settle(), and
// then look at the recorded events, log lines, flags and questions.
class MainComponentReactionTest : public testing::Test
{
protected:
    // The order matters. Environment values and the scripted user come first, so whatever is read
    // or asked while the components and the main window are created already meets them. The event
    // recorder comes last, after the new project has settled, and so starts without the events of
    // the set-up.
    void SetUp() override
    {
        m_previous_working_folder = juce::File::getCurrentWorkingDirectory();
        m_folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("MainReactions", "");
        ASSERT_TRUE(m_folder.createDirectory());
        // XDG_CONFIG_HOME is the base folder of per-user configuration under the XDG rules.
        // Pointing it into the test's own folder separates the settings written here from those of
        // the person running the tests.
        m_config_home.emplace("XDG_CONFIG_HOME", m_folder.getChildFile("config").getFullPathName().toRawUTF8());
        m_audio_device.emplace("QUORVIN_AUDIO_DEVICE", "null");
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        m_user = std::make_shared<ReactionScriptedUser>();
        // The registry returns the interaction that was active before. TearDown gives it back, so
        // a later test in the same process does not find this test's user.
        m_previous_user = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_user);

        VX::Lifecycle::createComponents();
        // These three pointers are borrowed from the interface manager, not owned. They can be
        // fetched only once createComponents has run and must not be used after
        // shutdownComponents.
        m_state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
        m_pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        m_commands = InterfaceManager::getTypedInterface<VX::UI::VxICommandHandler>();
        m_main = std::make_unique<MainComponent>();
        // A window of its own, off the desktop: the title goes to it, and the content sits inside its frame.
        m_window = std::make_unique<juce::DocumentWindow>("window", juce::Colours::black,
                                                          juce::DocumentWindow::allButtons, false);
        // A position away from the origin lets the geometry check of the quit test tell a stored
        // position from zeros or from the window's own place.
        m_window->setTopLeftPosition(100, 60);
        // The window does not own the content; m_main does. The second argument makes the window
        // take its size from the content.
        m_window->setContentNonOwned(m_main.get(), true);
        // Start-up jobs and messages have to be through before the new project is asked for, and
        // the new project has to be complete before a test changes flags. Otherwise late start-up
        // work could overwrite what the test has set.
        ASSERT_TRUE(settle());
        m_main->handleCommandProjectNew();
        ASSERT_TRUE(settle());
        m_recorder = std::make_unique<ReactionEventRecorder>();
    }

    // googletest calls this even when an ASSERT in SetUp has failed, so the main component may not
    // exist yet. Where it does, pending jobs and messages are worked off first, while everything
    // they refer to is still alive.
    void TearDown() override
    {
        if (m_main != nullptr)
            settle();
        m_recorder.reset();
        // The window goes before its content, as it holds a plain pointer to m_main. Asynchronous
        // tasks are then awaited before the components are shut down, so that none of them runs on
        // into components that no longer exist.
        m_window.reset();
        m_main.reset();
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_user);
        // Has to come before the folder is deleted at the end, so the process is not left with a
        // working directory inside a removed folder.
        m_previous_working_folder.setAsCurrentWorkingDirectory();
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        m_audio_device.reset();
        m_config_home.reset();
        // Last, when the components that could hold or write files in it are shut down and the
        // environment no longer points at it.
        m_folder.deleteRecursively();
    }

    // Runs the message loop on the calling thread until the condition holds, and returns false
    // when it still does not after 60 seconds. A hang therefore turns into a failed assertion at
    // the caller.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(60));
    }

    // No job left, every posted message delivered and no event waiting.
    bool settle()
    {
        // The condition is tried again and again while messages are pumped, and holds only if no
        // group has a job and the main component is idle in the same pass. That matters because a
        // finished job can post a message and a message can start another job. The loop counts
        // from StandAlone to LoadProject, so a group with a value outside this range would not be
        // waited for.
        return pumpUntil([this] {
            for (int group = VX::ThreadPool::StandAlone; group <= VX::ThreadPool::LoadProject; ++group)
                if (m_pool->hasJobGroup(static_cast<VX::ThreadPool::VxJobGroupId>(group)))
                    return false;
            return m_main->isApplicationIdle();
        });
    }

    void setFlags(std::initializer_list<int> flags)
    {
        // Clears the old flags first, so the given ones are the complete state and nothing is left
        // over from the new project of the set-up.
        m_state->resetFlags();
        for (const int flag : flags)
            m_state->addFlag(flag);
    }

    void setProjectTitle(const std::string& title)
    {
        // DeferLock creates the lock object without taking the data; tryLock then takes it or
        // fails the test. An ASSERT in a helper leaves just the helper, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE. The notification is needed, as the window title is expected
        // to follow this change.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
        lock.getAccess().getProjectData().getMetadata().m_project_title.set(
            title, Ostrel::Typewrapper::NotificationOptions::SendNotification, Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

    // Saves the project into the named bundle; afterwards it is neither temporary nor unsaved.
    void giveTheProjectABundle(const juce::String& name)
    {
        // The scripted chooser returns this path. Passing true to saveProjectAsync makes it ask
        // for a bundle even when the project already has one, which is how one test saves the same
        // project first as a.quorvin and then as b.quorvin. The reset at the end also removes the
        // choice, so a later save dialog counts as cancelled unless it is scripted again.
        m_user->saveChoice = m_folder.getChildFile(name);
        const auto [started, event] = m_main->saveProjectAsync(true);
        // Tells whether the save was started at all. The work itself runs as a job, so its success
        // shows only after settle(), in the IsSaved flag.
        ASSERT_TRUE(started);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(m_state->isFlagSet(Flag::IsSaved));
        m_user->reset();
    }

    // An accepted quit leaves this item set, and here the loop goes on running because
    // LoopQuitRecorder merely notes the request. Tests clear the item themselves before the next
    // request and before the tear-down.
    static void setQuitting(bool quitting)
    {
        VX::Config::getConfigItem<VX::Config::VxConfigItemId::QuitInProgress>()->set(quitting, 0, 0);
    }

    // Delivered synchronously, so the commands are enabled when this returns. postMessageSync
    // takes the message by reference, and the temporary unique_ptr deletes it at the end of the
    // statement. The second, empty list means that no command is turned off along with it.
    static void enableCommands(const std::vector<VX::UI::VxCommandIdentifier>& commands)
    {
        VxMessageHandler::postMessageSync(*std::unique_ptr<VxMessageChangeCommandsEnabled>(
            VxMessageHandler::createMessage<VxMessageChangeCommandsEnabled>(commands, std::vector<VX::UI::VxCommandIdentifier>{})));
    }

    // Works out the path on each call and does not create the file. Tests can therefore delete it
    // and take its reappearance as proof that a quit has written the settings.
    static juce::File settingsFile()
    {
        return VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserApplicationData)
            .getChildFile("app_settings.json");
    }

    Quorvin::Test::StandaloneApplicationScope m_standalone;
    // Declared ahead of the members that hold windows and components, so JUCE is initialised
    // before them and shut down after them.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    juce::File m_previous_working_folder;
    juce::File m_folder;
    // Optional because the value depends on m_folder, which SetUp creates, and because TearDown
    // has to restore the variable at a set point, before the fixture itself is destroyed.
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_config_home;
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
    std::shared_ptr<ReactionScriptedUser> m_user;
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_user;
    VX::ProjectHandling::VxIProjectState* m_state = nullptr;
    VX::ThreadPool::VxIThreadPool* m_pool = nullptr;
    VX::UI::VxICommandHandler* m_commands = nullptr;
    // TearDown destroys these by hand in the order recorder, window, main component. Leaving it to
    // the destructor would be too late, since the components they use are shut down within
    // TearDown.
    std::unique_ptr<MainComponent> m_main;
    std::unique_ptr<juce::DocumentWindow> m_window;
    std::unique_ptr<ReactionEventRecorder> m_recorder;
};

// Tells how the project stands before the quit. Temporary and Failing set the same IsTemporary
// flag and differ just in the path the chooser returns; WithBundle clears the flag, so the save
// goes to the existing bundle without asking.
enum class QuitSave
{
    WithBundle, // an unsaved project that has its bundle
    Temporary,  // never saved: the chooser is asked
    Failing     // never saved, and the chosen bundle cannot be written
};

// One row of the quit test. The first fields set the scene and the script; questions, quits and
// lines are what has to come out of it.
struct QuitCase
{
    const char* name;
    bool processing;
    bool saved;
    QuitSave save;
    VxUserResponse answer;
    // A function of the test folder instead of a ready path. Each row names its choice, and the
    // path is formed when the row runs.
    juce::File (*chosen)(const juce::File& folder);
    bool force;
    int questions;
    // The exit codes the loop was asked to end with, in order. An empty list means that the
    // application stays open, and then neither the QuitInProgress item nor a settings file may be
    // there.
    std::vector<ApplicationExitCode> quits;
    // Log lines that must occur. A line listed twice must occur at least twice; further lines in
    // the log do no harm.
    std::vector<std::string> lines;
};

juce::File quitChoosesNothing(const juce::File&)
{
    return {};
}

juce::File quitChoosesBundle(const juce::File& folder)
{
    return folder.getChildFile("chosen.quorvin");
}

// The path leads through "plain file", which the test creates as an ordinary file. No folder can
// be made below a file, so the save fails whatever rights the user has, which would not hold for a
// write-protected folder when run as root.
juce::File quitChoosesUnwritable(const juce::File& folder)
{
    return folder.getChildFile("plain file").getChildFile("below").getChildFile("x.quorvin");
}

// These texts are compared with the application's log, so a change of the wording there has to be
// repeated here.
const std::string notAllowedLine =
    "Application quit initiated but leaving application in current state is not allowed.";
const std::string cancelledLine = "Application shut down cancelled.";
const std::string quitLine = "Quit of dispatching loop requested.";

// For example, "UserStopped" and "SaveThenQuit" give "Application shut down initiated. ExitCode:
// UserStopped, Reason: SaveThenQuit". The reason tells a direct quit from the one requested after
// a save.
std::string initiatedLine(const char* code, const char* reason)
{
    return std::string("Application shut down initiated. ExitCode: ") + code + ", Reason: " + reason;
}

// Counts lines that contain the text, not occurrences: a line holding it twice counts once. A
// partial text is enough, as with ", Reason: ErrorOccurred".
int countOf(const std::vector<std::string>& lines, const std::string& text)
{
    int count = 0;
    for (const auto& line : lines)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace

// Each row posts one shut-down request and follows it to its end. Answering Yes takes two rounds:
// the first request is cancelled while a save job starts, and after the save a second request with
// the reason SaveThenQuit ends the loop without another question. If the save fails, that second
// round is cancelled as well, so its row lists the cancelled line twice.
TEST_F(MainComponentReactionTest, QuitRequestsAskAboutUnsavedWorkSaveTheGeometryAndEndTheLoopOnlyWhenTheyMay)
{
    const auto exitCode = ApplicationExitCode::UserStopped;
    const std::vector<QuitCase> cases{
        {"while processing", true, false, QuitSave::WithBundle, VxUserResponse::No, quitChoosesNothing, false, 0, {},
         {notAllowedLine}},
        {"saved", false, true, QuitSave::WithBundle, VxUserResponse::Cancel, quitChoosesNothing, false, 0, {exitCode},
         {initiatedLine("UserStopped", "UserQuitViaMenu"), quitLine}},
        {"Cancel", false, false, QuitSave::WithBundle, VxUserResponse::Cancel, quitChoosesNothing, false, 1, {},
         {cancelledLine}},
        {"No", false, false, QuitSave::WithBundle, VxUserResponse::No, quitChoosesNothing, false, 1, {exitCode},
         {quitLine}},
        {"Yes", false, false, QuitSave::WithBundle, VxUserResponse::Yes, quitChoosesNothing, false, 1, {exitCode},
         {cancelledLine, initiatedLine("UserStopped", "SaveThenQuit"), quitLine}},
        {"Yes, never saved", false, false, QuitSave::Temporary, VxUserResponse::Yes, quitChoosesBundle, false, 1,
         {exitCode}, {initiatedLine("UserStopped", "SaveThenQuit")}},
        {"Yes, chooser cancelled", false, false, QuitSave::Temporary, VxUserResponse::Yes, quitChoosesNothing, false,
         1, {}, {cancelledLine}},
        {"Yes, the save fails", false, false, QuitSave::Failing, VxUserResponse::Yes, quitChoosesUnwritable, false, 1,
         {}, {cancelledLine, cancelledLine}},
        {"forced", false, false, QuitSave::WithBundle, VxUserResponse::Cancel, quitChoosesNothing, true, 0,
         {exitCode}, {initiatedLine("UserStopped", "UserQuitViaMenu"), quitLine}},
    };
    // Must exist before the row whose save fails. Without this file the folders of the chosen path
    // could be created and the save would succeed.
    ASSERT_TRUE(m_folder.getChildFile("plain file").replaceWithText("x"));
    // Gives the project a real bundle once for the whole table. The rows then change just the
    // flags, and a WithBundle row that answers Yes has somewhere to save.
    ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle("kept.quorvin"));

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        LoopQuitRecorder loop;
        // Removes the file left by the row before, so its presence after the request shows that
        // this very request wrote it.
        settingsFile().deleteFile();
        if (testCase.save != QuitSave::WithBundle)
        {
            m_state->addFlag(Flag::IsTemporary);
        }
        else
        {
            m_state->removeFlag(Flag::IsTemporary);
        }
        (testCase.saved ? m_state->addFlag(Flag::IsSaved) : m_state->removeFlag(Flag::IsSaved));
        // Has to come before the answers are set, because it puts them back to their initial
        // values along with the counters.
        m_user->reset();
        m_user->saveAnswer = testCase.answer;
        m_user->saveChoice = testCase.chosen(m_folder);
        if (testCase.processing)
            m_main->StateEntry(StateId::GrooveProcessing, nullptr);
        ASSERT_TRUE(settle());
        // Cleared once everything has settled, so the lines counted below belong to this row's
        // request alone.
        m_log.clear();

        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
            exitCode, std::string("UserQuitViaMenu"), testCase.force));
        ASSERT_TRUE(settle());
        ASSERT_TRUE(settle()) << "the save-then-quit job asks again once idle";

        EXPECT_EQ(loop.exitCodes, testCase.quits);
        EXPECT_EQ(m_user->saveQuestions, testCase.questions);
        const auto lines = m_log.texts();
        for (const auto& line : testCase.lines)
        {
            // The right-hand side is how often the row lists this line. For the failing save the
            // cancelled line is listed twice, so one occurrence in the log is not enough there.
            EXPECT_GE(countOf(lines, line), std::count(testCase.lines.begin(), testCase.lines.end(), line)) << line;
        }
        const bool quitting = VX::Config::getConfigItem<VX::Config::VxConfigItemId::QuitInProgress>()->get();
        EXPECT_EQ(quitting, !testCase.quits.empty());
        EXPECT_EQ(settingsFile().existsAsFile(), !testCase.quits.empty());
        if (!testCase.quits.empty())
        {
            // The content's place on the screen and its size, not the window's.
            const auto general = juce::JSON::parse(settingsFile())["application_settings"]["general"];
            const auto content = m_main->getScreenBounds();
            // Guards the comparison below: the content lies under the window's title bar, so its y
            // differs from the window's. If both were equal, the check could not tell which of the
            // two had been stored.
            EXPECT_NE(content.getY(), m_window->getY());
            EXPECT_EQ(juce::Rectangle<int>(general["WindowPositionX"], general["WindowPositionY"],
                                           general["WindowSizeWidth"], general["WindowSizeHeight"]),
                      content);
        }
        if (testCase.processing)
        {
            // Processing ends: the refused request is not remembered.
            m_main->StateEntry(StateId::DiscLayout, nullptr);
            ASSERT_TRUE(settle());
            EXPECT_TRUE(loop.exitCodes.empty());
        }
        // The same components serve the next row, where a set item would look like a quit already
        // under way.
        setQuitting(false);
    }
}

// The counterpart to the processing row above: a request with force set is kept while processing
// runs and is made again on the return to DiscLayout, where an ordinary one is forgotten. The exit
// code and reason of the first request have to come through unchanged.
TEST_F(MainComponentReactionTest, AForcedQuitRefusedWhileProcessingIsAskedForAgainWhenProcessingEnds)
{
    LoopQuitRecorder loop;
    m_state->removeFlag(Flag::IsSaved);
    // Calls the main component as the state machine would on entering the state. No processing
    // runs; the call alone is enough to make isQuitAllowed return false.
    m_main->StateEntry(StateId::TracksProcessing, nullptr);
    EXPECT_FALSE(m_main->isQuitAllowed());
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
        ApplicationExitCode::InternalError, std::string("ErrorOccurred"), true));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(m_log.contains(notAllowedLine));
    EXPECT_TRUE(loop.exitCodes.empty());

    // Quitting is allowed again as soon as this call returns, but the exit code is checked after
    // settle(), since the repeated request may need messages to be delivered first.
    m_main->StateEntry(StateId::DiscLayout, nullptr);
    EXPECT_TRUE(m_main->isQuitAllowed());
    ASSERT_TRUE(settle());
    EXPECT_EQ(loop.exitCodes, std::vector<ApplicationExitCode>{ApplicationExitCode::InternalError});
    EXPECT_TRUE(m_log.contains(initiatedLine("InternalError", "ErrorOccurred")));
    // The project was marked unsaved above, yet the forced request goes through without a
    // question.
    EXPECT_EQ(m_user->saveQuestions, 0);
    setQuitting(false);
}

// The end of the tracks' processing would ask whether the groove is processed and start new work: a stop request
// refused meanwhile comes first, as nobody may be there to answer, and the work would refuse it again.
TEST_F(MainComponentReactionTest, AForcedQuitRefusedWhileTracksWereProcessedIsCarriedOutBeforeAnythingIsAsked)
{
    // With these flags and the finished event, entering DiscLayout would normally bring up the
    // groove question and then start work, as the test for changed tracks shows. That makes the
    // missing question and the empty event list below meaningful.
    LoopQuitRecorder loop;
    for (const int flag : {Flag::HasTrackData, Flag::HasGrooveData, Flag::GrooveNeedsUpdate})
        m_state->addFlag(flag);
    m_main->StateEntry(StateId::TracksProcessing, nullptr);
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
        ApplicationExitCode::Success, std::string("QuitViaStopSignal"), true));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(m_log.contains(notAllowedLine));
    EXPECT_TRUE(loop.exitCodes.empty());
    m_recorder->events.clear();
    // As at the end of the processing: the question would deliver the commands' states.
    enableCommands({VX::UI::ProjectGenerate, VX::UI::ProjectClear});

    // The event is what sets this entry apart from the one in the test before:
    // TracksProcessingDidFinish is the event after which the groove would be asked about.
    m_main->StateEntry(StateId::DiscLayout,
                       std::make_shared<VxEvent<static_cast<std::int32_t>(EventId::TracksProcessingDidFinish)>>());
    ASSERT_TRUE(settle());
    EXPECT_EQ(loop.exitCodes, std::vector<ApplicationExitCode>{ApplicationExitCode::Success});
    EXPECT_EQ(m_user->grooveMustQuestions, 0);
    EXPECT_TRUE(m_recorder->events.empty());
    // Takes away the out-of-date groove, so nothing is left that could start work while the test
    // is torn down.
    m_state->resetFlags();
    setQuitting(false);
}

// A settings file that cannot be written ends no quit: the old file stays byte for byte, a quit the user asked for
// shows the failure once in a run, a forced quit shows nothing, and every failure is logged.
TEST_F(MainComponentReactionTest, AQuitWhoseSettingsCannotBeWrittenEndsAndTellsTheUserOnce)
{
    // shownBefore sets the mark that the failure has already been shown in this run; boxes is how
    // many errors the user should then see. The exit code and the log are checked alike for each
    // row.
    struct Case
    {
        const char* name;
        bool force;
        bool shownBefore;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"quit from the menu", false, false, 1},
        {"quit from the menu, told before in this run", false, true, 0},
        {"forced quit", true, false, 0},
    };
    // Exchanging is the way to read the mark: it returns the old value and sets a new one. The
    // mark belongs to the process and not to the fixture, so it is put back at the end of the
    // test.
    const auto previouslyShown = VX::ProjectHandling::VxApplicationSettingsWrite::exchangeFailureShown(false);
    // With the project marked as saved, the quits that are not forced go ahead without a save
    // question, and the settings are the one thing left to write.
    m_state->addFlag(Flag::IsSaved);
    ASSERT_TRUE(settingsFile().replaceWithText("{ \"the user's\": \"settings\" }"));
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        LoopQuitRecorder loop;
        VX::ProjectHandling::VxApplicationSettingsWrite::exchangeFailureShown(testCase.shownBefore);
        m_user->reset();
        m_log.clear();
        {
            // A disk without any room, in force for this block alone. settle() has to be inside
            // it, since the write happens while messages are delivered, and the block has to end
            // before the files are looked at through the ordinary calls.
            Quorvin::Test::SmallDisk fullDisk(0);
            const VX::Util::VxFileSystemCalls::Scoped onFullDisk(fullDisk);
            VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
                ApplicationExitCode::Success, std::string("UserQuitViaMenu"), testCase.force));
            ASSERT_TRUE(settle());
        }
        EXPECT_EQ(loop.exitCodes, std::vector<ApplicationExitCode>{ApplicationExitCode::Success});
        EXPECT_EQ(settingsFile().loadFileAsString(), "{ \"the user's\": \"settings\" }");
        // Looks for files whose name begins with a dot beside the settings. None may remain after
        // the failed write.
        EXPECT_EQ(settingsFile().getParentDirectory().findChildFiles(juce::File::findFiles, false, ".*").size(), 0)
            << "a temporary file is left beside the settings";
        // An ASSERT, because front() below must not be called on an empty list.
        ASSERT_EQ(m_user->shownErrors.size(), testCase.boxes);
        if (testCase.boxes > 0)
        {
            const auto text = m_user->shownErrors.front()->getPublicText();
            EXPECT_NE(text.find("Error writing file: " + settingsFile().getFullPathName().toStdString()), std::string::npos)
                << text;
            EXPECT_NE(text.find("The disk is full"), std::string::npos) << text;
        }
        EXPECT_TRUE(m_log.contains("Error writing file"));
        setQuitting(false);
    }
    VX::ProjectHandling::VxApplicationSettingsWrite::exchangeFailureShown(previouslyShown);
}

TEST_F(MainComponentReactionTest, TheWindowTitleShowsStageProjectTitleBundleAndUnsavedChanges)
{
    // The bytes e2 80 93 are the UTF-8 form of the en dash. juce::String takes a plain char
    // pointer as ASCII, so the text is passed as CharPointer_UTF8.
    const juce::String dash = juce::CharPointer_UTF8(" \xe2\x80\x93 ");
    // Follows a change of the project title made while the data is held.
    {
        // In a block of its own, so the earlier stage is back before the rows below set theirs.
        // The title is awaited with pumpUntil because it follows a notification that is delivered
        // later.
        const ScopedDevelopmentStage stage("Release");
        m_state->addFlag(Flag::IsSaved);
        ASSERT_NO_FATAL_FAILURE(setProjectTitle("Side A"));
        EXPECT_TRUE(pumpUntil([&] { return m_window->getName() == "Quorvin" + dash + "Side A"; }))
            << m_window->getName();
    }
    ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle("mix.quorvin"));

    struct TitleCase
    {
        const char* stage;
        bool saved;
        juce::String expected;
    };
    // The stage appears in brackets and capitals for Beta and prealpha, and not at all for Release
    // and RC2. The asterisk stands at the very end and depends on the IsSaved flag: the same
    // project gives "mix.quorvin*" when unsaved and "mix.quorvin" when saved.
    const TitleCase cases[] = {
        {"Release", false, "Quorvin" + dash + "Side A" + dash + "mix.quorvin*"},
        {"Release", true, "Quorvin" + dash + "Side A" + dash + "mix.quorvin"},
        {"RC2", true, "Quorvin" + dash + "Side A" + dash + "mix.quorvin"},
        {"Beta", true, "Quorvin (BETA)" + dash + "Side A" + dash + "mix.quorvin"},
        {"prealpha", false, "Quorvin (PREALPHA)" + dash + "Side A" + dash + "mix.quorvin*"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.stage);
        const ScopedDevelopmentStage stage(testCase.stage);
        (testCase.saved ? m_state->addFlag(Flag::IsSaved) : m_state->removeFlag(Flag::IsSaved));
        // Flags and stage are changed here without a message, so the update is called directly and
        // the name can be compared at once.
        m_main->updateWindowState();
        EXPECT_EQ(m_window->getName(), testCase.expected);
    }

    // A metadata message refreshes it.
    m_window->setName("stale");
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProjectMetadataChanged>());
    ASSERT_TRUE(settle());
    // Compares just the beginning, as the ending depends on whether the last row left the project
    // unsaved. The stage is again the one from before the loop, which must add no label for this
    // to match.
    EXPECT_TRUE(m_window->getName().startsWith("Quorvin" + dash + "Side A")) << m_window->getName();

    // While another thread holds the data for writing, the title stays as it is.
    const ScopedDevelopmentStage stage("Release");
    m_window->setName("unchanged");
    // Two promises fix the order between the threads. held says that the other thread really has
    // the write hold before the title is updated; without that wait the update could run first and
    // find the data free. release is set after the update, so updateWindowState has to return
    // without waiting for the data, or the test would hang. It also has to come before
    // holder.get(), which waits for the thread to end.
    std::promise<void> held;
    std::promise<void> release;
    auto holder = std::async(std::launch::async, [&] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    m_main->updateWindowState();
    release.set_value();
    holder.get();
    EXPECT_EQ(m_window->getName(), "unchanged");
}

TEST_F(MainComponentReactionTest, SettingsMessagesRefreshTheTitleAndAskAboutTheGrooveByTheirOrigin)
{
    const ScopedDevelopmentStage stage("Release");
    using Origin = VX::Data::SettingsChangeOrigin;
    // post sends the message, flags and answer set the scene. titled tells whether the window
    // title must have been refreshed, questions how often the groove question came up, and events
    // what was started from the resting state.
    struct OriginCase
    {
        const char* name;
        std::function<void()> post;
        std::vector<int> flags;
        bool answer;
        bool titled;
        int questions;
        std::vector<EventId> events;
    };
    // An out-of-date groove, with the tracks and groove data that make the question possible. One
    // row below leaves out HasGrooveData and must then see no question.
    const std::vector<int> grooveFlags{Flag::IsSaved, Flag::HasTrackData, Flag::HasGrooveData, Flag::GrooveNeedsUpdate};
    const std::vector<int> analysisFlags{Flag::IsSaved, Flag::HasTrackData, Flag::HasAnalysisData,
                                         Flag::AnalysisNeedsUpdate};
    // Returns a function that creates and posts the message when its row runs, after that row's
    // flags and answers are in place. Building the table sends nothing.
    const auto layout = [](Origin origin) {
        return [origin] {
            VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageLayoutSettingsChanged>(origin));
        };
    };
    const auto analysis = [](Origin origin) {
        return [origin] {
            VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageAnalysisSettingsChanged>(origin));
        };
    };
    const auto effect = [] {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageEffectSettingsChanged>());
    };
    const auto preview = [] {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePreviewSettingsChanged>());
    };
    // The same message is treated differently by origin. A layout change from its own dialog
    // neither refreshes the title nor asks, while one from the project data does both. Analysis
    // changes start work without a question, unless they come from reading the application
    // settings or there is no analysis data yet. A preview change does nothing that is checked
    // here.
    const std::vector<OriginCase> cases{
        {"layout from its dialog", layout(Origin::LayoutSettingsDialog_General), grooveFlags, true, false, 0, {}},
        {"layout, process", layout(Origin::ProjectData_General), grooveFlags, true, true, 1, {EventId::GenerateGroove}},
        {"layout, later", layout(Origin::ProjectData_ReadApplicationSettings), grooveFlags, false, true, 1, {}},
        {"effects, process", effect, grooveFlags, true, true, 1, {EventId::GenerateGroove}},
        {"effects, no groove", effect, {Flag::IsSaved, Flag::HasTrackData, Flag::GrooveNeedsUpdate}, true, true, 0,
         {}},
        {"analysis from the project", analysis(Origin::ProjectData_General), analysisFlags, true, true, 0,
         {EventId::GenerateGroove}},
        {"analysis from the settings file", analysis(Origin::ProjectData_ReadApplicationSettings), analysisFlags, true,
         true, 0, {}},
        {"analysis without analysis data", analysis(Origin::ProjectData_General),
         {Flag::IsSaved, Flag::HasTrackData, Flag::AnalysisNeedsUpdate}, true, true, 0, {}},
        {"preview", preview, grooveFlags, true, false, 0, {}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        m_state->resetFlags();
        for (const int flag : testCase.flags)
            m_state->addFlag(flag);
        enableCommands({VX::UI::ProjectGenerate});
        m_user->reset();
        m_user->grooveAnswer = testCase.answer;
        // A name the application does not produce itself. If it is still there after the message,
        // the title was not refreshed.
        m_window->setName("stale");
        m_recorder->events.clear();

        testCase.post();
        ASSERT_TRUE(settle());

        EXPECT_EQ(m_window->getName() != "stale", testCase.titled) << m_window->getName();
        EXPECT_EQ(m_user->grooveQuestions, testCase.questions);
        if (testCase.questions > 0)
        {
            // The record section is expected as the parent of the question, which is checked just
            // where a question was due, since the parent stays null otherwise.
            EXPECT_EQ(m_user->questionParent, &m_main->getRecordSection());
        }
        EXPECT_EQ(m_recorder->events, testCase.events);
    }
}

TEST_F(MainComponentReactionTest, ChangedTracksLeadToTheGrooveQuestionOrClearTheGrooveOfTheLastTrack)
{
    // One event object serves each row; the main component reads from it why the resting state was
    // entered.
    const auto finished = std::make_shared<VxEvent<static_cast<std::int32_t>(EventId::TracksProcessingDidFinish)>>();
    struct TracksCase
    {
        const char* name;
        std::vector<int> flags;
        bool answer;
        int questions;
        std::vector<EventId> events;
    };
    // Whether tracks remain decides the path. With track data and an out-of-date groove the user
    // is asked, and yes leads to GenerateGroove, no to ClearGroove. Without track data nobody is
    // asked and the groove is cleared, although the scripted answer is yes. A groove that is up to
    // date starts nothing.
    const std::vector<TracksCase> cases{
        {"one of several removed, process", {Flag::HasTrackData, Flag::HasGrooveData, Flag::HasAnalysisData, Flag::GrooveNeedsUpdate}, true, 1,
         {EventId::GenerateGroove}},
        {"one of several removed, clear", {Flag::HasTrackData, Flag::HasGrooveData, Flag::HasAnalysisData, Flag::GrooveNeedsUpdate}, false, 1,
         {EventId::ClearGroove}},
        {"the last one removed", {Flag::HasGrooveData, Flag::GrooveNeedsUpdate}, true, 0, {EventId::ClearGroove}},
        {"groove up to date", {Flag::HasTrackData, Flag::HasGrooveData}, true, 0, {}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        m_state->resetFlags();
        for (const int flag : testCase.flags)
            m_state->addFlag(flag);
        // As after the processing state, where the commands are off: the modal question delivers their states.
        enableCommands({VX::UI::ProjectGenerate, VX::UI::ProjectClear});
        m_user->reset();
        m_user->grooveAnswer = testCase.answer;
        m_recorder->events.clear();

        m_main->StateEntry(StateId::DiscLayout, finished);
        ASSERT_TRUE(settle());

        EXPECT_EQ(m_user->grooveMustQuestions, testCase.questions);
        EXPECT_EQ(m_recorder->events, testCase.events);
    }
    // Entering a processing state turns the production commands off and refuses quitting.
    m_main->StateEntry(StateId::ProjectProcessing, nullptr);
    EXPECT_FALSE(m_main->isQuitAllowed());
    // The change of the commands is delivered by message, so their state is read after settle(),
    // while isQuitAllowed already answers directly after StateEntry.
    ASSERT_TRUE(settle());
    EXPECT_FALSE(m_commands->isCommandEnabled(VX::UI::ProjectSave));
    m_main->StateEntry(StateId::DiscLayout, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(m_commands->isCommandEnabled(VX::UI::ProjectSave));
}

// The answer to "Track Layout Changed" concerns the project it was asked about: once another project has been
// opened while the question was up, neither Process nor Clear reaches it.
TEST_F(MainComponentReactionTest, TheTrackLayoutAnswerIsNotAppliedToAProjectOpenedWhileItWasAsked)
{
    const auto finished = std::make_shared<VxEvent<static_cast<std::int32_t>(EventId::TracksProcessingDidFinish)>>();
    // Same flags and event as the first two rows of the test before, where yes led to
    // GenerateGroove and no to ClearGroove. The advanced project generation is the one difference,
    // so the empty event list comes from it.
    for (const bool answer : {true, false})
    {
        SCOPED_TRACE(answer ? "process" : "clear");
        m_state->resetFlags();
        for (const int flag : {Flag::HasTrackData, Flag::HasGrooveData, Flag::HasAnalysisData, Flag::GrooveNeedsUpdate})
            m_state->addFlag(flag);
        enableCommands({VX::UI::ProjectGenerate, VX::UI::ProjectClear});
        m_user->reset();
        m_user->grooveAnswer = answer;
        // As a load of another project does while the question waits.
        m_user->whileAsked = [] { VX::ProjectHandling::VxProjectGeneration::advance(); };
        m_recorder->events.clear();

        m_main->StateEntry(StateId::DiscLayout, finished);
        ASSERT_TRUE(settle());

        // Makes sure the question did come up. Without this the empty list below could also mean
        // that nothing had been asked.
        EXPECT_EQ(m_user->grooveMustQuestions, 1);
        EXPECT_TRUE(m_recorder->events.empty());
    }
}

// The first part runs unattended: each error must end the loop with the exit code that belongs to
// its error code, and nothing is shown. The second part runs attended: the loop goes on and the
// error is shown to the user.
TEST_F(MainComponentReactionTest, ErrorsEndAnUnattendedRunWithTheirExitCodeAndAreShownOtherwise)
{
    using Code = VX::ErrorHandling::ErrorCode;
    struct CodeCase
    {
        Code::Value code;
        ApplicationExitCode exitCode;
    };
    // The mapping goes by groups rather than one to one. BoostException ends as GeneralException,
    // OstrelException shares the exit code of VxException, and the values 200 and 248, which are
    // given here without a name, have to be mapped as well.
    const CodeCase cases[] = {
        {Code::Exception::VxException, ApplicationExitCode::VxException},
        {Code::Exception::Assert, ApplicationExitCode::AssertionFailed},
        {Code::Exception::BoostException, ApplicationExitCode::GeneralException},
        {Code::Exception::StdException, ApplicationExitCode::StdException},
        {Code::Exception::OstrelException, ApplicationExitCode::VxException},
        {Code::Exception::Unknown, ApplicationExitCode::VxError},
        {Code::File::NotFound, ApplicationExitCode::VxError},
        {200, ApplicationExitCode::VxError},
        {Code::Internal::GeneralError, ApplicationExitCode::InternalError},
        {Code::Internal::Uninitialized, ApplicationExitCode::InternalError},
        {248, ApplicationExitCode::InternalError},
        {Code::Audio::DeviceError, ApplicationExitCode::VxError},
    };
    // Posts the record and also returns it, so the caller can compare it with what was shown. The
    // variable has the type of the base class because the message is created from a pointer of
    // that type.
    const auto clearing = [](Code::Value code, std::uint32_t flags) {
        std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> record = std::make_shared<ReactionErrorRecord>(code, flags);
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageClearingError>(record));
        return record;
    };
    {
        // Lives just to the end of this block; the part after it depends on the earlier value
        // being back, since errors are not shown in an unattended run.
        const ScopedConfigValue<VX::Config::VxConfigItemId::UnattendedMode> unattended(true);
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.code);
            LoopQuitRecorder loop;
            m_log.clear();
            clearing(testCase.code, VX::ErrorHandling::VxErrorData_Base::DefaultFlags);
            ASSERT_TRUE(settle());
            EXPECT_EQ(loop.exitCodes, std::vector<ApplicationExitCode>{testCase.exitCode});
            // Exactly one line: an error must lead to a single shut-down request.
            EXPECT_EQ(countOf(m_log.texts(), ", Reason: ErrorOccurred"), 1);
            setQuitting(false);
        }
        EXPECT_TRUE(m_user->shownErrors.empty());
    }

    LoopQuitRecorder loop;
    const auto shown = clearing(Code::Exception::StdException, VX::ErrorHandling::VxErrorData_Base::DefaultFlags);
    clearing(Code::Exception::StdException, VX::ErrorHandling::VxErrorData_Base::Announce);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(loop.exitCodes.empty());
    // Two errors were posted with the same code, and just the one with DefaultFlags may be shown.
    // The pointer comparison below confirms that it is the first.
    ASSERT_EQ(m_user->shownErrors.size(), 1u);
    EXPECT_EQ(m_user->shownErrors[0], shown);
    EXPECT_EQ(m_user->questionParent, &m_main->getRecordSection());
}

TEST_F(MainComponentReactionTest, TheLowDiskNoticeIsAskedForOncePerRun)
{
    // Unattended, so the box itself is dropped; what was asked for is recorded.
    const ScopedConfigValue<VX::Config::VxConfigItemId::UnattendedMode> unattended(true);
    const MessageBoxRecorder boxes;
    // The notice names this value in GB. 100000000000 GB is more than any disk offers, so the free
    // space is below it on whichever machine runs the test.
    const std::uint64_t threshold = 100000000000ULL;
    {
        const ScopedConfigValue<VX::Config::VxConfigItemId::MinFreeDiskSpace> raised(threshold);
        // The resting state is entered twice under the same shortage. The second entry must not
        // ask for another box.
        for (int entry = 0; entry < 2; ++entry)
        {
            m_main->StateEntry(StateId::DiscLayout, nullptr);
            ASSERT_TRUE(settle());
        }
    }
    // An ASSERT, as the box is accessed by its index below.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const auto& box = boxes.boxes[0];
    EXPECT_EQ(box.getParameter<0>(), "Limited Disk Space");
    EXPECT_EQ(box.getParameter<1>(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(box.getParameter<2>(), VX::UI::MessageBoxInvocationMode::Asynchronous);
    EXPECT_EQ(box.getParameter<3>(), "Available disk space in:\n"
                                         + VX::Util::VxFile::getTempDataDirectory().getFullPathName() + "\nis below "
                                         + juce::String(threshold) + " GB. This might affect working with larger projects.");
    // Not forced, so an unattended run drops the box instead of waiting for someone to close it.
    EXPECT_FALSE(box.m_force_show);
}

// The alert windows on the desktop with the title.
int reactionAlertWindowsTitled(const juce::String& title)
{
    // Goes through the windows on the desktop, since alert windows are separate top-level
    // components there. The name of an alert window is its title, which makes it possible to tell
    // the boxes of a test apart.
    int count = 0;
    for (int index = 0; index < juce::Desktop::getInstance().getNumComponents(); ++index)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(index)))
            count += alert->getName() == title ? 1 : 0;
    return count;
}

TEST_F(MainComponentReactionTest, WhileTestingIsActiveTheMockAnswersAndOnlyAlwaysShownBoxesAppear)
{
    auto* testManager = InterfaceManager::getTypedInterface<VX::Test::VxITestManager>();
    ASSERT_NE(testManager, nullptr);
    // Switches automated testing on for a scope. The destructor switches it off even when an
    // ASSERT leaves the test, so the following tests talk to their own user again.
    struct ActiveTesting
    {
        explicit ActiveTesting(VX::Test::VxITestManager& manager) : m(manager) { m.setAutomatedTestingActive(true); }
        ~ActiveTesting() { m.setAutomatedTestingActive(false); }
        VX::Test::VxITestManager& m;
    };
    const auto postBox = [](const juce::String& title, bool alwaysShow) {
        auto* message = VxMessageHandler::createMessage<VxMessageShowMessageBox>(
            title, juce::MessageBoxIconType::InfoIcon, VX::UI::MessageBoxInvocationMode::Asynchronous, juce::String("text"));
        // Set on the message after its creation and before it is posted. This mark is what lets a
        // box appear although testing is active.
        message->getPayload().m_force_show = alwaysShow;
        VxMessageHandler::postMessageAsync(message);
    };
    {
        const ActiveTesting active(*testManager);
        const std::shared_ptr<VX::UI::VxIUserInteraction> mock = testManager->getUserInteractionMockShared();
        EXPECT_EQ(VX::UI::VxUserInteractionRegistry::getActiveUserInteraction(), mock);
        // The application's own prompts get the mock's answer (No) instead of the stand-in's.
        EXPECT_EQ(VX::UI::VxUserInteractionRegistry::getActiveUserInteraction()->showAlertSaveProject(nullptr),
                  VX::UI::VxUserResponse::No);

        postBox("Dropped while testing", false);
        postBox("Shown while testing", true);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return reactionAlertWindowsTitled("Shown while testing") == 1; }));
        // The box was posted ahead of the one that is now on the screen, and settle() has
        // delivered both messages, so its absence means that it was dropped and not that it is
        // late.
        EXPECT_EQ(reactionAlertWindowsTitled("Dropped while testing"), 0);
    }
    EXPECT_EQ(VX::UI::VxUserInteractionRegistry::getActiveUserInteraction(), m_user);
    postBox("Shown after testing", false);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return reactionAlertWindowsTitled("Shown after testing") == 1; }));

    // Closing one brings the others to the front, which reorders the desktop: collect first.
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> alerts;
    // A SafePointer turns null once its component is deleted. The loop below checks each one,
    // because closing a window may take another one with it.
    for (int index = 0; index < juce::Desktop::getInstance().getNumComponents(); ++index)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(index)))
            alerts.emplace_back(alert);
    for (auto& alert : alerts)
        if (alert != nullptr)
            alert->exitModalState(0);
    // Waits until both boxes are really gone from the desktop, as closing takes effect through
    // messages. No window of this test is then left for the next one.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([] {
        return reactionAlertWindowsTitled("Shown while testing") + reactionAlertWindowsTitled("Shown after testing") == 0;
    }));
}

// Jobs of the save group that report half their progress and wait to be released. A finished job counts as
// complete, so a group of one ends at 100 % (which forgets a cancel) and a group of three at 99 % (3 x 33).
TEST_F(MainComponentReactionTest, TheProgressWindowFollowsAJobGroupAndEndsWithTheCancelledResultOnlyBelowCompletion)
{
    auto* testManager = InterfaceManager::getTypedInterface<VX::Test::VxITestManager>();
    ASSERT_NE(testManager, nullptr);
    // Like the scope in the test before, but with the state given, so each row can have it. The
    // destructor switches testing off in either case.
    struct ActiveTesting
    {
        ActiveTesting(VX::Test::VxITestManager& manager, bool active) : m(manager) { m.setAutomatedTestingActive(active); }
        ~ActiveTesting() { m.setAutomatedTestingActive(false); }
        VX::Test::VxITestManager& m;
    };
    // jobs is the size of the group, which decides whether the progress can reach 100 %.
    // closeResult is the value the window's modal state has to end with.
    struct ProgressCase
    {
        const char* name;
        int jobs;
        bool cancelOffered;
        bool pressCancel;
        bool testing;
        int closeResult;
    };
    const ProgressCase cases[] = {
        {"cancelled below completion", 3, true, true, false, VX::UI::VxProgressBar::cancelledResult},
        {"cancelled, then complete", 1, true, true, false, 0},
        {"no cancel offered", 1, false, false, false, 0},
        {"while testing", 1, true, false, true, 0},
    };
    auto& bar = m_main->getProgressBar();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ActiveTesting testing(*testManager, c.testing);
        // One promise holds back the whole group. The jobs wait on a shared future, since an
        // ordinary future can be read by one owner only and cannot be copied into several jobs.
        std::promise<void> release;
        const auto released = release.get_future().share();
        bool releasedOnce = false;
        // May be called twice, first by the cancel function and then by the test itself. A second
        // set_value on a promise throws, so the exchanged flag lets just the first call through.
        const auto releaseJobs = [&] {
            if (!std::exchange(releasedOnce, true))
                release.set_value();
        };
        std::atomic<int> cancelCalls{0};
        if (c.cancelOffered)
            VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProgressBarSetCancelFunctor>(
                std::function<void()>([&] {
                    ++cancelCalls;
                    releaseJobs();
                }),
                true));
        // A job reports progress under its own id, but launchJob returns that id when the job may
        // already be running. The id is therefore handed over through a promise: the job blocks in
        // ownId.get() until the test has stored it.
        std::vector<std::promise<VX::Util::VxUuid>> jobIds(static_cast<std::size_t>(c.jobs));
        for (auto& jobId : jobIds)
        {
            auto ownId = jobId.get_future().share();
            jobId.set_value(m_pool->launchJob(
                "progress job",
                [pool = m_pool, ownId, released] {
                    pool->setJobProgress(ownId.get(), 50);
                    released.wait();
                },
                VX::ThreadPool::SaveProjectBundle, nullptr));
        }

        // Each job reports 50. In the group of three, two such reports make about a third and
        // three about a half, so a value above 0.4 shows that the whole group is running and
        // waiting. The window must be there too, because it is used directly below.
        ASSERT_TRUE(pumpUntil([&] { return bar.getWindow() != nullptr && bar.getProgress() > 0.4; }));
        // Stays empty until the window closes, which tells a window that is still open from one
        // that closed with 0.
        std::optional<int> closedWith;
        // The callback writes to a variable of this loop pass. The wait for closedWith further
        // down therefore also makes sure that it has run before the variable goes away.
        juce::ModalComponentManager::getInstance()->attachCallback(
            bar.getWindow(), juce::ModalCallbackFunction::create([&closedWith](int result) { closedWith = result; }));
        EXPECT_EQ(bar.getCancelButton().isVisible(), c.cancelOffered);
        EXPECT_TRUE(bar.getWindow()->isCurrentlyModal());
        // The native window behind the component has to exist, as the focus checks below call it
        // directly.
        ASSERT_NE(bar.getWindow()->getPeer(), nullptr);
        if (c.testing)
        {
            EXPECT_FALSE(bar.getWindow()->hasKeyboardFocus(true)) << "no focus taken while testing";
            EXPECT_FALSE(bar.getWindow()->getPeer()->isFocused()) << "no system focus taken while testing";
        }
        // The system's focus may come after the cancel button has shown: the window then hands it on.
        bar.getWindow()->getPeer()->handleFocusGain();
        if (c.testing)
            EXPECT_FALSE(bar.getWindow()->hasKeyboardFocus(true)) << "no focus taken from the system while testing";
        else
            EXPECT_EQ(bar.getCancelButton().hasKeyboardFocus(false), c.cancelOffered);

        if (c.pressCancel)
        {
            // The click reaches the cancel function through the message loop, so the counter is
            // awaited. That function also releases the jobs, as real work would stop when
            // cancelled.
            bar.getCancelButton().triggerClick();
            EXPECT_TRUE(pumpUntil([&] { return cancelCalls == 1; }));
        }
        // Releases the jobs in the rows without a cancel; after a cancel it does nothing.
        releaseJobs();
        ASSERT_TRUE(settle());
        EXPECT_TRUE(pumpUntil([&] { return closedWith.has_value(); }));
        // value_or keeps the check from throwing if the window has not closed in time, so the
        // remaining checks of this row still run.
        EXPECT_EQ(closedWith.value_or(-1), c.closeResult);
        EXPECT_EQ(bar.getWindow(), nullptr);
        EXPECT_FALSE(bar.getCancelButton().isVisible()) << "a closed window forgets the cancel";
    }
}

// Loading a project reads its settings while the loader holds the project data: the colour maps of the record
// and the scope and the record size must still end up as the loaded project's, one project after another.
TEST_F(MainComponentReactionTest, TheViewsTakeTheThresholdsAndRecordSizeOfEachLoadedProject)
{
    using VX::Util::Units::centimeters_per_second_t;
    using VX::Util::Units::millimeter_t;
    // The two projects differ in both values, so a view that kept the value of the project before
    // it would be noticed.
    struct Project
    {
        juce::String name;
        double velocityLimit;
        double leadInDiameter;
    };
    const Project projects[] = {{"a.quorvin", 12.0, 301.0}, {"b.quorvin", 30.0, 240.0}};
    for (const auto& project : projects)
    {
        {
            // The block ends the write hold before settle() is called, so whatever the
            // notifications set off can get at the project data.
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
            ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
            auto& settings = lock.getAccess().getProjectSettings();
            const auto notify = Ostrel::Typewrapper::NotificationOptions::SendNotification;
            const auto origin = Ostrel::Typewrapper::ChangeOrigin::Setter;
            settings.m_analysis.m_stylus_velocity_warning_threshold.set(
                centimeters_per_second_t(project.velocityLimit), notify, origin);
            settings.m_layout.m_record.m_lead_in_start_diameter.set(millimeter_t(project.leadInDiameter), notify,
                                                                    origin);
            // Checks that the diameter was taken as given. If the setting had limited it, the
            // later comparison with the loaded project would fail for a reason that has nothing to
            // do with loading.
            ASSERT_EQ(settings.m_layout.m_record.m_lead_in_start_diameter.get().value(), project.leadInDiameter);
        }
        ASSERT_TRUE(settle());
        ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle(project.name));
    }

    // Half the velocity limit is the middle colour of a velocity map built for that limit.
    const juce::Colour middle(0xFF5DDF7D);
    // The map returns its channels as floats. Turning them into a juce::Colour rounds them to
    // eight bits each, so they can be compared exactly with the expected colour.
    const auto colourAt = [](const VX::UI::VxColourMap& map, double velocity) {
        const auto rgb = map.getVelocityColour(static_cast<float>(velocity));
        return juce::Colour::fromFloatRGBA(rgb.red, rgb.green, rgb.blue, 1.0f);
    };
    auto& record = m_main->getRecordSection();
    // Both maps are held by reference across the loads, so each reading below sees the current
    // content of the view's map. This relies on the views changing their map in place.
    const auto& recordMap = record.getRenderComponent().getColourMap();
    const auto& scopeMap = m_main->getScopeSection().getScopeGLComponent().getColourMap();
    // Loads the first project a second time, so the change is checked in both directions: from a
    // limit of 12 to 30 and back to 12. The middle colour is looked for at 6, then at 15, then at
    // 6 again.
    for (const auto& project : {projects[0], projects[1], projects[0]})
    {
        SCOPED_TRACE(project.name);
        m_main->loadProject(m_folder.getChildFile(project.name));
        ASSERT_TRUE(settle());
        const double half = project.velocityLimit / 2.0;
        EXPECT_TRUE(pumpUntil([&] {
            return colourAt(recordMap, half) == middle && colourAt(scopeMap, half) == middle &&
                   record.getLeadInDiameter() == static_cast<float>(project.leadInDiameter);
        })) << "record map " << colourAt(recordMap, half).toDisplayString(false) << ", scope map "
            << colourAt(scopeMap, half).toDisplayString(false) << ", lead-in " << record.getLeadInDiameter();
    }
}

namespace
{
// Changes the project under a write hold taken here, on the message thread.
void writePresetProject(const std::function<void(const VX::ProjectHandling::VxProjectDataAccess&)>& write)
{
    // Also used by tests that merely read the project. If the hold cannot be had, the ASSERT
    // returns before the callback runs, the test is marked as failed, and a variable the callback
    // should have filled keeps its initial value.
    VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
    write(lock.getAccess());
}

void setPresetProjectBasicWidth(double millimeter)
{
    writePresetProject([millimeter](const VX::ProjectHandling::VxProjectDataAccess& access) {
        access.getProjectSettings().m_layout.m_groove.m_basic_width.set(
            VX::Util::Units::millimeter_t(millimeter), Ostrel::Typewrapper::NotificationOptions::SendNotification,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    });
}

// What the save-preset dialog does with a new title: a user preset of the current settings, applied.
std::shared_ptr<VX::Preset::VxPreset> saveSettingsAsPreset(const std::string& name)
{
    // Returns null when the preset could not be added, which callers check with ASSERT_NE. Adding
    // happens without a hold on the project, while applyPreset runs inside writePresetProject and
    // so under the write hold.
    auto* presets = InterfaceManager::getTypedInterface<VX::Preset::VxIPresetHandler>();
    std::shared_ptr<VX::Preset::VxPreset> added;
    EXPECT_EQ(presets->addPreset(VX::Preset::PresetType::User, name, added), VX::Preset::Result::Ok);
    if (added != nullptr)
        writePresetProject([&](const VX::ProjectHandling::VxProjectDataAccess&) {
            EXPECT_EQ(presets->applyPreset(added->getId()), VX::Preset::Result::Ok);
        });
    return added;
}
} // namespace

// The project now names the new preset, which is a change to save; its groove stays as it was.
TEST_F(MainComponentReactionTest, SavingTheSettingsAsAPresetNeitherAsksAboutTheGrooveNorMarksItOutOfDate)
{
    // Starts from a saved project with a groove that is not out of date, so both flags checked at
    // the end show what the preset alone has changed.
    setFlags({Flag::IsSaved, Flag::HasGrooveData});
    m_log.clear();
    ASSERT_NE(saveSettingsAsPreset("Night Drive Cut"), nullptr);
    ASSERT_TRUE(settle());
    // Confirms that the preset really was applied. The missing question and the unset
    // GrooveNeedsUpdate flag would prove little otherwise.
    EXPECT_TRUE(m_log.contains("preset applied : Night Drive Cut"));
    EXPECT_EQ(m_user->grooveQuestions, 0);
    EXPECT_FALSE(m_state->isFlagSet(Flag::GrooveNeedsUpdate));
    EXPECT_FALSE(m_state->isFlagSet(Flag::IsSaved));
}

// A project saved with a user preset shows that preset again when it is opened, marked while the project's
// settings differ from it.
TEST_F(MainComponentReactionTest, AnOpenedProjectShowsItsPresetMarkedWhenItsSettingsDiffer)
{
    // The preset takes the width of 0.047. After the first save the width becomes 0.066 while the
    // project goes on naming the same preset, so the second bundle differs from it in this one
    // setting and must be shown with the mark.
    setPresetProjectBasicWidth(0.047);
    const auto preset = saveSettingsAsPreset("Night Drive Cut");
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(settle());
    ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle("matching.quorvin"));
    setPresetProjectBasicWidth(0.066);
    ASSERT_TRUE(settle());
    ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle("differing.quorvin"));

    auto& section = m_main->getPresetControlSection();
    auto& combo = section.getPresetCombo();
    // The list is expected to show the first factory preset for a new project, so its name serves
    // as the known starting text.
    const auto defaultName = juce::String::fromUTF8(InterfaceManager::getTypedInterface<VX::Preset::VxIPresetHandler>()
                                                        ->getPresets(VX::Preset::PresetType::Factory)
                                                        .front()
                                                        ->getName()
                                                        .c_str());
    for (const auto& [bundle, shown] : {std::pair<const char*, const char*>{"matching.quorvin", "Night Drive Cut"},
                                        std::pair<const char*, const char*>{"differing.quorvin", "Night Drive Cut *"}})
    {
        SCOPED_TRACE(bundle);
        // Brings the list back to the default preset before each load. The text awaited afterwards
        // can then come only from the bundle, not from the round before.
        m_main->handleCommandProjectNew();
        ASSERT_TRUE(settle());
        ASSERT_EQ(combo.getText(), defaultName);
        m_main->loadProject(m_folder.getChildFile(bundle));
        ASSERT_TRUE(settle());
        EXPECT_TRUE(pumpUntil([&] { return combo.getText() == juce::String(shown); })) << combo.getText();
        EXPECT_EQ(section.getRememberedPresetId(), preset->getId());
        // Showing the preset must not count as a change: a project that was just opened is still
        // saved, even where its settings differ from the preset.
        EXPECT_TRUE(m_state->isFlagSet(Flag::IsSaved));
    }
}

// Rebuilding the preset list (here after a duplicate in the preset manager) applies nothing: not even when the
// project names a preset that is not listed and the list shows the default preset in its place.
TEST_F(MainComponentReactionTest, DuplicatingAPresetLeavesTheProjectsSettingsAlone)
{
    using VX::Util::Units::millimeter_t;
    // Moves speed and depth threshold away from their present values. If the list applied its
    // default preset by mistake, the settings would change and the hash below would show it.
    writePresetProject([](const VX::ProjectHandling::VxProjectDataAccess& access) {
        auto& settings = access.getProjectSettings();
        const auto notify = Ostrel::Typewrapper::NotificationOptions::SendNotification;
        const auto origin = Ostrel::Typewrapper::ChangeOrigin::Setter;
        settings.m_layout.m_record.m_playback_speed.set(VX::Data::VxPlaybackSpeed::FourtyFive, notify, origin);
        auto& depth = settings.m_analysis.m_groove_depth_warning_threshold;
        depth.set(millimeter_t(depth.get().value() + 0.01), notify, origin);
    });
    ASSERT_TRUE(settle());
    // As a project made elsewhere with a preset of its own.
    writePresetProject([](const VX::ProjectHandling::VxProjectDataAccess& access) {
        // A random id matches no listed preset. The metadata message is posted by hand afterwards
        // to make the list take note of it.
        access.getProjectData().getMetadata().m_project_preset_id.set(VX::Util::VxUuid::createRandom(), 0, 0);
    });
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProjectMetadataChanged>());
    ASSERT_TRUE(settle());

    // The hash covers the project settings as a whole, so a change to a setting the test does not
    // name is noticed as well.
    const auto settingsHash = [] {
        std::size_t hash = 0;
        writePresetProject(
            [&hash](const VX::ProjectHandling::VxProjectDataAccess& access) { hash = access.getProjectSettings().getHash(); });
        return hash;
    };
    const auto before = settingsHash();
    m_log.clear();
    auto* presets = InterfaceManager::getTypedInterface<VX::Preset::VxIPresetHandler>();
    std::shared_ptr<VX::Preset::VxPreset> duplicate;
    ASSERT_EQ(presets->duplicatePreset(presets->getPresets(VX::Preset::PresetType::Factory).front(), duplicate),
              VX::Preset::Result::Ok);
    ASSERT_TRUE(settle());
    // There is no event to wait for when nothing is supposed to happen. Ten rounds of 5 ms give a
    // late update of the list the chance to run before the checks.
    for (int round = 0; round < 10; ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);

    EXPECT_FALSE(m_log.contains("preset applied"));
    EXPECT_EQ(settingsHash(), before);
    writePresetProject([](const VX::ProjectHandling::VxProjectDataAccess& access) {
        EXPECT_EQ(access.getProjectSettings().m_layout.m_record.m_playback_speed.get(),
                  VX::Data::VxPlaybackSpeed::FourtyFive);
    });
}

namespace
{
// The entries of the open drop-down lists, in the windows on the desktop.
std::vector<VX::UI::VxTooltipMenuItem*> openListEntries()
{
    // Walks through each desktop window with its children. The lambda calls itself, which needs a
    // named std::function. The pointers belong to the open lists and become invalid as soon as
    // those close.
    std::vector<VX::UI::VxTooltipMenuItem*> entries;
    std::function<void(juce::Component&)> collect = [&](juce::Component& component) {
        if (auto* entry = dynamic_cast<VX::UI::VxTooltipMenuItem*>(&component))
            entries.push_back(entry);
        for (auto* child : component.getChildren())
            collect(*child);
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        collect(*desktop.getComponent(index));
    return entries;
}

VX::UI::VxTooltipMenuItem* openListEntryOf(const juce::String& text)
{
    // Compares the whole text, mark included, and passes over entries without an item. Returns
    // null when no open list has such an entry.
    for (auto* entry : openListEntries())
        if (entry->getItem() != nullptr && entry->getItem()->text == text)
            return entry;
    return nullptr;
}

// The application's look, which the main window gives every component, for one component while it lives; the
// lists opened meanwhile are closed before it goes.
class ScopedApplicationLook
{
public:
    explicit ScopedApplicationLook(juce::Component& component) : m_component(component)
    {
        m_component.setLookAndFeel(&m_look);
    }
    // The lists have to be gone first, as they may still draw with this look. Then the component
    // lets go of it, and after the body the member itself is destroyed; JUCE expects that no
    // component still uses a look at that point.
    ~ScopedApplicationLook()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        Quorvin::Test::pumpMessagesUntil([] { return openListEntries().empty(); });
        m_component.setLookAndFeel(nullptr);
    }
    ScopedApplicationLook(const ScopedApplicationLook&) = delete;
    ScopedApplicationLook& operator=(const ScopedApplicationLook&) = delete;

private:
    VX::UI::VxLookAndFeel m_look;
    juce::Component& m_component;
};
} // namespace

// The box and its list cut a long name before its mark, so that the mark stays in sight; where a name is cut its
// whole text is the tooltip, so that two presets that differ only at the end can be told apart.
TEST_F(MainComponentReactionTest, ALongPresetNameKeepsItsMarkAndShowsWhollyAsATooltipWhereItIsCut)
{
    const std::string common = "Lacquer master of the long double album for the label at half speed, side ";
    // The order matters: the preset ending in A is saved last, so it is the one the project names.
    // The changed playback speed then makes the settings differ from it, which puts the mark on A
    // and leaves B without one.
    ASSERT_NE(saveSettingsAsPreset(common + "B"), nullptr);
    ASSERT_NE(saveSettingsAsPreset(common + "A"), nullptr);
    writePresetProject([](const VX::ProjectHandling::VxProjectDataAccess& access) {
        access.getProjectSettings().m_layout.m_record.m_playback_speed.set(
            VX::Data::VxPlaybackSpeed::FourtyFive, Ostrel::Typewrapper::NotificationOptions::SendNotification,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    });
    ASSERT_TRUE(settle());
    const ScopedApplicationLook look(*m_main);
    auto& combo = m_main->getPresetControlSection().getPresetCombo();
    const auto marked = juce::String(common + "A *");
    const auto other = juce::String(common + "B");
    // The box holds the full text even though it cannot draw it all; the cut happens when drawing.
    // The full text is also expected as its tooltip.
    ASSERT_EQ(combo.getText(), marked);
    EXPECT_EQ(combo.getTooltip(), marked);

    combo.showPopup();
    auto* markedEntry = openListEntryOf(marked);
    auto* otherEntry = openListEntryOf(other);
    ASSERT_NE(markedEntry, nullptr);
    ASSERT_NE(otherEntry, nullptr);
    EXPECT_EQ(markedEntry->getTooltip(), marked);
    EXPECT_EQ(otherEntry->getTooltip(), other);
    // The remaining entries have names that fit, so they must have no tooltip.
    for (auto* entry : openListEntries())
        if (entry != markedEntry && entry != otherEntry)
            EXPECT_EQ(entry->getTooltip(), juce::String()) << entry->getItem()->text;

    auto* lookAndFeel = dynamic_cast<VX::UI::VxLookAndFeel*>(&markedEntry->getLookAndFeel());
    ASSERT_NE(lookAndFeel, nullptr);
    // Asks the look for the text it would draw within the entry's real bounds, so the cut can be
    // checked without reading pixels.
    const auto drawn = lookAndFeel->getPopupMenuItemText(*markedEntry->getItem(), markedEntry->getLocalBounds(),
                                                         juce::PopupMenu::Options().withTargetComponent(&combo));
    const auto ellipsis = juce::String::charToString(static_cast<juce::juce_wchar>(0x2026));
    EXPECT_TRUE(drawn.startsWith("Lacquer master")) << drawn;
    // The character 0x2026 is the ellipsis. The name has to be cut in front of the mark, so the
    // drawn text ends with the ellipsis, a space and the asterisk.
    EXPECT_TRUE(drawn.endsWith(ellipsis + " *")) << drawn;
}

// Two presets whose long names differ only at their end, as a user tells them apart in the open list: the pointer
// resting on either cut entry brings up a tooltip window with its whole name.
TEST_F(MainComponentReactionTest, ThePointerRestingOnACutEntryOfTheOpenListShowsItsWholeName)
{
    const std::string common = "Mastering preset for Side A of the long jazz record with the quiet run-out, version ";
    ASSERT_NE(saveSettingsAsPreset(common + "ONE"), nullptr);
    ASSERT_NE(saveSettingsAsPreset(common + "TWO"), nullptr);
    ASSERT_TRUE(settle());
    // Created before the window is shown and destroyed after the look, so the pointer's position
    // is looked after for the whole time the list can be open.
    const Quorvin::Test::ScopedPointerPosition pointer;
    const ScopedApplicationLook look(*m_main);
    // The fixture keeps its window off the desktop. Here it must really be visible and in front,
    // as a tooltip depends on the pointer resting over a component that is showing.
    m_window->addToDesktop();
    m_window->setVisible(true);
    m_window->toFront(true);
    ASSERT_TRUE(pumpUntil([this] { return m_main->isShowing() && juce::Process::isForegroundProcess(); }));

    m_main->getPresetControlSection().getPresetCombo().showPopup();
    for (const auto& name : {juce::String(common + "ONE"), juce::String(common + "TWO")})
    {
        SCOPED_TRACE(name.toStdString());
        auto* entry = openListEntryOf(name);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(pumpUntil([entry] { return entry->isShowing(); }));
        // A precondition of the test: an entry has a tooltip only where its name is cut, so with a
        // name that fits there would be nothing to wait for.
        ASSERT_EQ(entry->getTooltip(), name) << "the entry is not cut";
        EXPECT_TRUE(Quorvin::Test::restingOnShowsTooltip(*entry, name));
    }
}

namespace
{
// A second of a stereo tone, at 44.1 kHz unless asked otherwise, as a user's file.
juce::File writeReactionTone(const juce::File& file, int sampleRate = 44100)
{
    // As many samples as the sample rate, which makes exactly one second: 44100 samples at 44.1
    // kHz, 48000 at 48 kHz. The tests count on these lengths.
    juce::AudioBuffer<float> buffer(2, sampleRate);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int sample = 0; sample < buffer.getNumSamples(); ++sample)
            buffer.setSample(channel, sample,
                             0.25f * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * 440.0 *
                                                                 sample / sampleRate)));
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), sampleRate, 2, 16, {}, 0));
    if (writer != nullptr)
    {
        // createWriterFor takes over the stream only when it succeeds. Releasing it here prevents
        // a second deletion; if no writer was made, the unique_ptr still owns the stream and
        // deletes it.
        stream.release();
        writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    }
    return file;
}

juce::String firstTrackTitle()
{
    // Needs at least one track on the first side. The title is copied out while the data is held,
    // so no reference to the project outlives the hold.
    juce::String title;
    writePresetProject([&title](const VX::ProjectHandling::VxProjectDataAccess& access) {
        title = access.getProjectData().getSideRef(0).getTrackRef(0).getTitle();
    });
    return title;
}

VX::Util::VxUuid projectPresetId()
{
    VX::Util::VxUuid id;
    writePresetProject([&id](const VX::ProjectHandling::VxProjectDataAccess& access) {
        id = access.getProjectData().getMetadata().m_project_preset_id.get();
    });
    return id;
}
} // namespace

// Extends the fixture with a project that has a real track, for tests that edit the track through
// its row in the tree.
class MainComponentTitleTest : public MainComponentReactionTest
{
protected:
    void addToneTrack()
    {
        // The track is added through the state machine, the way the application does it, and not
        // by writing to the project. The flag checked at the end shows that the file was accepted.
        const auto tone = writeReactionTone(m_folder.getChildFile("tone.wav"));
        VX::StateMachine::sendStateMachineEvent<VxEventAddTracks>(juce::Array<juce::File>{tone}, 0, 0);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(m_state->isFlagSet(Flag::HasTrackData));
    }

    VX::UI::VxTracksTreeViewItemTrack& firstTrackItem()
    {
        // The first entry below the root is the side, and the first below that its first track, so
        // addToneTrack has to come before. The cast to a reference throws if the entry is of
        // another type.
        auto* side = m_main->getTracksSection().getTreeView().getRootItem()->getSubItem(0);
        return dynamic_cast<VX::UI::VxTracksTreeViewItemTrack&>(*side->getSubItem(0));
    }
};

// A new track title, a preset saved from the settings and a preset chosen whose settings the project already has
// are each a change of the project: a quit asks about them, a save keeps them, and the reopened project shows them.
TEST_F(MainComponentTitleTest, ANewTrackTitleAndANamedPresetAreAskedAboutAtAQuitAndKeptByASave)
{
    ASSERT_NO_FATAL_FAILURE(addToneTrack());
    const auto bundle = m_folder.getChildFile("edits.quorvin");
    ASSERT_NO_FATAL_FAILURE(giveTheProjectABundle(bundle.getFileName()));
    auto* presets = InterfaceManager::getTypedInterface<VX::Preset::VxIPresetHandler>();
    // Read before any edit. The last case chooses this preset again after the second one has
    // replaced it with its own.
    const auto newProjectsPreset = projectPresetId();
    auto& combo = m_main->getPresetControlSection().getPresetCombo();

    // edit makes the change; seeKept checks it after the project has been saved, replaced by a new
    // one and loaded again.
    struct EditCase
    {
        const char* name;
        std::function<void()> edit;
        std::function<void()> seeKept;
    };
    // Declared outside the table and captured by reference, because one function of the row fills
    // it and the other reads it after the reload.
    std::shared_ptr<VX::Preset::VxPreset> twin;
    // The rows build on each other. "Twin" is made from the settings the project already has, so
    // going back to the first preset in the last row changes the name of the preset and none of
    // the settings.
    const std::vector<EditCase> cases{
        {"a new track title",
         [this] {
             // A row built for this edit alone. Calling onEditorShow, setting the text and calling
             // onEditorHide follows the steps of a user typing into the label, without needing
             // keyboard focus.
             VX::UI::VxTracksTreeViewComponentTrack row(firstTrackItem());
             row.getTitleLabel().onEditorShow();
             row.getTitleLabel().setText("Opener", juce::dontSendNotification);
             row.getTitleLabel().onEditorHide();
         },
         [] { EXPECT_EQ(firstTrackTitle(), "Opener"); }},
        {"a preset saved from the settings", [&twin] { twin = saveSettingsAsPreset("Twin"); },
         [&] {
             ASSERT_NE(twin, nullptr);
             EXPECT_EQ(projectPresetId(), twin->getId());
             EXPECT_TRUE(pumpUntil([&] { return combo.getText() == "Twin"; })) << combo.getText();
         }},
        {"a preset chosen with the project's own settings",
         [&] {
             const auto factory = presets->getPresets(VX::Preset::PresetType::Factory);
             // Entry ids of the factory presets start at 10000 and follow their index, so the
             // first has 10000 and the second 10001. The synchronous notification lets the choice
             // take effect within the call.
             for (std::size_t index = 0; index < factory.size(); ++index)
                 if (factory[index]->getId() == newProjectsPreset)
                     combo.setSelectedId(10000 + static_cast<int>(index), juce::sendNotificationSync);
         },
         [&] { EXPECT_EQ(projectPresetId(), newProjectsPreset); }},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        testCase.edit();
        ASSERT_TRUE(settle());
        EXPECT_FALSE(m_state->isFlagSet(Flag::IsSaved));
        // The edits concern names alone, so they must not make the groove look out of date,
        // although the project now has something to save.
        EXPECT_FALSE(m_state->isFlagSet(Flag::GrooveNeedsUpdate));
        EXPECT_TRUE(m_window->getName().endsWith("*")) << m_window->getName();

        {
            LoopQuitRecorder loop;
            // Puts the save answer back to Cancel. The quit is thus asked about once and then
            // called off, and the project stays open for the save that follows.
            m_user->reset();
            VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
                ApplicationExitCode::Success, std::string("UserQuitViaMenu"), false));
            ASSERT_TRUE(settle());
            EXPECT_EQ(m_user->saveQuestions, 1);
            EXPECT_TRUE(loop.exitCodes.empty());
            setQuitting(false);
        }

        // With false the save goes to the bundle the project already has. The user was reset
        // above, so a chooser would return no file.
        ASSERT_TRUE(m_main->saveProjectAsync(false).first);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(m_state->isFlagSet(Flag::IsSaved));
        // A new project in between replaces the data in memory, so what seeKept finds must have
        // come from the bundle.
        m_main->handleCommandProjectNew();
        ASSERT_TRUE(settle());
        m_main->loadProject(bundle);
        ASSERT_TRUE(settle());
        testCase.seeKept();
    }
}

// A project made elsewhere names a preset that is not installed here: the list shows the project's own preset
// title, marked while no installed preset of that title (of any title when none has it) has the project's
// settings; nothing is applied to the project. Without a title it shows the default preset, marked while the
// project's settings differ from that.
TEST_F(MainComponentReactionTest, APresetThatIsNotInstalledIsShownByItsTitleAndMarkedWhenTheSettingsDiffer)
{
    auto* presets = InterfaceManager::getTypedInterface<VX::Preset::VxIPresetHandler>();
    const auto defaultName = juce::String::fromUTF8(
        presets->getPresets(VX::Preset::PresetType::Factory).front()->getName().c_str());
    auto& section = m_main->getPresetControlSection();
    auto& combo = section.getPresetCombo();
    const auto setSpeed = [](VX::Data::VxPlaybackSpeed speed) {
        writePresetProject([speed](const VX::ProjectHandling::VxProjectDataAccess& access) {
            access.getProjectSettings().m_layout.m_record.m_playback_speed.set(
                speed, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                Ostrel::Typewrapper::ChangeOrigin::Setter);
        });
    };
    // title is the preset title the project brings along, speed the one setting that is varied,
    // and shown the expected text of the list.
    struct ShownCase
    {
        juce::String title;
        VX::Data::VxPlaybackSpeed speed;
        juce::String shown;
    };
    // At thirty-three the settings equal those of an installed preset, at forty-five they do not,
    // which adds " *". "Brought Along" is shown although no installed preset has that title, while
    // an empty title gives way to the name of the default preset.
    const ShownCase cases[] = {
        {defaultName, VX::Data::VxPlaybackSpeed::ThirtyThree, defaultName},
        {defaultName, VX::Data::VxPlaybackSpeed::FourtyFive, defaultName + " *"},
        {"Brought Along", VX::Data::VxPlaybackSpeed::ThirtyThree, "Brought Along"},
        {"Brought Along", VX::Data::VxPlaybackSpeed::FourtyFive, "Brought Along *"},
        {"", VX::Data::VxPlaybackSpeed::ThirtyThree, defaultName},
        {"", VX::Data::VxPlaybackSpeed::FourtyFive, defaultName + " *"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE((testCase.shown).toStdString());
        // A new random id for each row, so the project names a preset that is not installed and
        // its id cannot be mistaken for that of the row before.
        const auto foreign = VX::Util::VxUuid::createRandom();
        setSpeed(testCase.speed);
        writePresetProject([&](const VX::ProjectHandling::VxProjectDataAccess& access) {
            auto& metadata = access.getProjectData().getMetadata();
            metadata.m_project_preset_title.set(testCase.title.toStdString(), 0, 0);
            metadata.m_project_preset_id.set(foreign, 0, 0);
        });
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProjectMetadataChanged>());
        ASSERT_TRUE(settle());
        EXPECT_EQ(combo.getText(), testCase.shown);
        // The section remembers the id the project names, even where the list shows the default
        // preset in its place.
        EXPECT_EQ(section.getRememberedPresetId(), foreign);
        EXPECT_EQ(projectPresetId(), foreign) << "choosing nothing applies nothing";

        // The settings change while the project is open: the mark follows them.
        setSpeed(testCase.speed == VX::Data::VxPlaybackSpeed::ThirtyThree ? VX::Data::VxPlaybackSpeed::FourtyFive
                                                                           : VX::Data::VxPlaybackSpeed::ThirtyThree);
        ASSERT_TRUE(settle());
        // Takes the expected text apart so the opposite can be checked: "Brought Along *" loses
        // its last two characters and must now read "Brought Along", while "Brought Along" must
        // gain the mark. The speed above was switched to the other value for this.
        const bool wasMarked = testCase.shown.endsWith(" *");
        const auto shownName = wasMarked ? testCase.shown.dropLastCharacters(2) : testCase.shown;
        EXPECT_EQ(combo.getText(), wasMarked ? shownName : shownName + " *");
    }
}

namespace
{
// The sample rate of each file added in one go, and how many errors the user should see. Each row
// ends with exactly one track on the side.
struct AddedTracksCase
{
    const char* name;
    std::vector<int> sampleRates;
    std::size_t errors;
};
} // namespace

// Files added together of which a later one is refused: the tracks added before it are shown as after any add,
// with their waveform, their markers and the time ruler over the side.
TEST_F(MainComponentReactionTest, TracksAddedBeforeARefusedFileAreShownAsAfterAnyAdd)
{
    const std::vector<AddedTracksCase> cases{
        // First, as after a start: the first file of the project sets its sample rate.
        {"a file, then one of another sample rate", {44100, 48000}, 1},
        {"one file", {44100}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The round before leaves a project with a track that was not saved. The scripted No lets
        // the new project replace it without a save.
        m_user->saveAnswer = VxUserResponse::No;
        m_main->handleCommandProjectNew();
        ASSERT_TRUE(settle());
        // Clears the answer and, more importantly, the errors of the round before, as they are
        // counted below.
        m_user->reset();
        juce::Array<juce::File> files;
        // The rate is part of the name, so the files of one row have different names:
        // "tone44100.wav" and "tone48000.wav".
        for (const int rate : c.sampleRates)
            files.add(writeReactionTone(m_folder.getChildFile("tone" + juce::String(rate) + ".wav"), rate));
        VX::StateMachine::sendStateMachineEvent<VxEventAddTracks>(files, 0, 0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_user->shownErrors.size(), c.errors);
        ASSERT_TRUE(m_state->isFlagSet(Flag::HasTrackData));

        auto& waveform = m_main->getWaveformSection();
        // One second at 44100. The refused file must not have added to the length, so the total is
        // the same whether one file was given or two.
        EXPECT_EQ(waveform.getTotalSamples(), 44100);
        EXPECT_EQ(waveform.getVisibleLength(), 44100);
        EXPECT_EQ(waveform.getMarkers().size(), 1u);
        EXPECT_FALSE(waveform.isBusy());
        // The drawn waveform has to be complete, not just begun: the thumbnail must have taken in
        // all 44100 samples of the one track.
        EXPECT_EQ(waveform.getThumbnailStore().getThumbnail(VX::Waveform::VxAudioThumbnailType::DetailedMaster, 0)
                      ->getNumSamplesFinished(),
                  44100);
        auto* root = m_main->getTracksSection().getTreeView().getRootItem();
        // ASSERTs, since the root and its first entry are used right after.
        ASSERT_NE(root, nullptr);
        ASSERT_GE(root->getNumSubItems(), 1);
        EXPECT_EQ(root->getSubItem(0)->getNumSubItems(), 1);
    }
}
