/*
 * Starts the application's components and main component inside a test, drives them through the
 * JUCE message loop and takes them down again. Messages, jobs and state machine events finish at
 * their own time, so the helpers act first and then pump messages until everything is idle; a test
 * looks at results only after that. The scripted user takes the place of message boxes and
 * choosers, and its counters and answers are how a test sees and steers them. SetUp changes
 * process-wide state such as the environment, working folder, assertion mode and active user, and
 * TearDown puts it back after the components are gone. The small helper classes do the same for
 * their own registrations and files through constructor and destructor.
 */
#pragma once

// The dialogs over the application's real components (project data, lock, project state, null audio device,
// dialogs service) with a main component, a scripted user and a private folder.

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Infrastructure/StateMachine/VxEventProjectProcessing.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Main/MainComponent.h"
#include "Main/VxProjectOpenHandOver.h"
#include "Main/VxSingleInstance.h"
#include "UserInterface/Common/PageViewTestSupport.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/ProjectLockHolder.h"
#include "Support/PumpMessages.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/Dialogs/VxDialogWindow.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "UserInterface/Dialogs/VxModalDialogTracker.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quorvin::Test
{
// Answers the apply prompt and the save chooser as the test says; counts the boxes shown.
class DialogsScriptedUser : public UserInteractionStandIn
{
public:
    VX::UI::VxUserResponse showAlertApplySettings() override
    {
        // Counts every prompt, whatever the answer, so a test can also check that no prompt came
        // up.
        ++applyPrompts;
        return applyAnswer;
    }
    // A default-constructed file, as before a test sets saveChoice, is what JUCE choosers give for
    // a cancelled choice.
    juce::File showDialogSaveProject() override { return saveChoice; }
    VX::UI::VxUserResponse showAlertSaveProject(juce::Component*) override { return VX::UI::VxUserResponse::No; }
    // Raises the count but records no title, as showError does. So boxes can be larger than the
    // number of titles, and a search by title does not find these.
    void showMessageBoxAsync(juce::MessageBoxIconType, juce::String, juce::String, juce::String) override { ++boxes; }
    void showMessageBox(juce::Component*, juce::MessageBoxIconType, std::string title, bool, std::string) override
    {
        ++boxes;
        titles.push_back(std::move(title));
    }
    // The box that tells the user the project is in use.
    int busyNotices() const { return static_cast<int>(std::count(titles.begin(), titles.end(), "Quorvin Is Busy")); }
    void showError(juce::Component*, std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>) override { ++boxes; }

    // Cancel unless the test says otherwise, so an unexpected prompt does not apply anything by
    // itself.
    VX::UI::VxUserResponse applyAnswer = VX::UI::VxUserResponse::Cancel;
    int applyPrompts = 0;
    int boxes = 0;
    std::vector<std::string> titles;
    juce::File saveChoice;
};

// Counts the settings messages that reach the message thread.
class DialogsMessageCounter
{
public:
    DialogsMessageCounter()
    {
        // The receiver is registered by its address, once for each message type. Messages are
        // counted on delivery, so a test has to settle before it reads the counters.
        VxMessageHandler::registerMessageCallback(this, &DialogsMessageCounter::onAnalysis);
        VxMessageHandler::registerMessageCallback(this, &DialogsMessageCounter::onApplication);
        VxMessageHandler::registerMessageCallback(this, &DialogsMessageCounter::onMetadata);
    }
    // Removes all three registrations at once; a message delivered later would otherwise call into
    // a destroyed object.
    ~DialogsMessageCounter() { VxMessageHandler::unregisterReceiver(this); }
    // A copy would have an address that was never registered and would count nothing.
    DialogsMessageCounter(const DialogsMessageCounter&) = delete;
    DialogsMessageCounter& operator=(const DialogsMessageCounter&) = delete;

    int analysisSettingsChanged = 0;
    int applicationSettingsChanged = 0;
    int projectMetadataChanged = 0;

private:
    void onAnalysis(const VxMessageAnalysisSettingsChanged&) { ++analysisSettingsChanged; }
    void onApplication(const VxMessageApplicationSettingsChanged&) { ++applicationSettingsChanged; }
    void onMetadata(const VxMessageProjectMetadataChanged&) { ++projectMetadataChanged; }
};

// Records the failed checks instead of reporting them.
class DialogsFailedChecks
{
public:
    // The mode member is set before the body pushes the action, and destroyed after the destructor
    // has popped it. The action captures this object, so it must stay in place while it is
    // registered.
    DialogsFailedChecks() : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        VX::Util::VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { expressions.emplace_back(expression); });
    }
    ~DialogsFailedChecks() { VX::Util::VxAssertionControl::popUserAction(); }
    std::vector<std::string> expressions;

private:
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
};

namespace DialogsFlag = VX::ProjectHandling::VxProjectStateFlag;

// The files Ok of the application settings writes are the process's: the next test reads them at its start, so
// they are put back as they were when this was made.
class DialogsKeptSettingsFiles
{
public:
    DialogsKeptSettingsFiles()
    {
        // A file that does not exist leaves its optional empty, and that is how the destructor
        // knows to delete it rather than write it.
        for (auto& [name, content] : m_files)
            if (const auto file = fileOf(name); file.existsAsFile())
                file.loadFileAsData(content.emplace());
    }

    ~DialogsKeptSettingsFiles()
    {
        for (auto& [name, content] : m_files)
        {
            const auto file = fileOf(name);
            // With no content kept, the file was absent at the start, so one written in the
            // meantime is removed.
            if (content)
                file.replaceWithData(content->getData(), content->getSize());
            else
                file.deleteFile();
        }
    }

    DialogsKeptSettingsFiles(const DialogsKeptSettingsFiles&) = delete;
    DialogsKeptSettingsFiles& operator=(const DialogsKeptSettingsFiles&) = delete;

    static juce::File fileOf(const char* name)
    {
        return VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserApplicationData)
            .getChildFile(name);
    }

private:
    std::array<std::pair<const char*, std::optional<juce::MemoryBlock>>, 2> m_files{
        {{"app_settings.json", {}}, {"audiostate.xml", {}}}};
};

// Holds the running application for one test. The order in SetUp matters, and TearDown largely
// reverses it: environment and user, then components, then the main component, then the message
// counter.
class DialogsFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The value is copied into a string before setenv, which may invalidate the pointer from
        // getenv. An unset variable leaves the optional empty, so TearDown can tell "unset" from
        // "set to nothing".
        if (const char* previous = std::getenv("QUORVIN_AUDIO_DEVICE"))
            m_previous_audio_device = previous;
        ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        m_previous_working_folder = juce::File::getCurrentWorkingDirectory();
        // Picks a name not yet taken in the temporary folder, so leftovers of an earlier run are
        // not reused.
        m_folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("Dialogs", "");
        ASSERT_TRUE(m_folder.createDirectory());
        m_user = std::make_shared<DialogsScriptedUser>();
        // Registered before the components and the main component exist, so a box shown during
        // their start reaches the script and not the screen.
        m_previous_user = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_user);

        VX::Lifecycle::createComponents();
        // These three are borrowed from the components, never deleted here, and must not be used
        // after shutdownComponents. Settling already needs m_pool and m_main, so both are set
        // before the first call.
        m_state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
        m_pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        m_dialogs = InterfaceManager::getTypedInterface<VX::UI::VxIDialogs>();
        m_main = std::make_unique<VX::Main::MainComponent>();
        ASSERT_TRUE(settle());
        // Made only after settling, so messages from the start-up are not counted and each test
        // begins at 0.
        m_counter = std::make_unique<DialogsMessageCounter>();
    }

    void TearDown() override
    {
        // A dismissed dialog is deleted by the message loop, which settling need not run: deleted here, before
        // the components its content refers to.
        VX::UI::VxModalDialogTracker::closeAll();
        // Closes modal components the tracker left over, one per round, with the value that Cancel
        // gives. Settling delivers the dismissal before the next one is looked up.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState(2);
            settle();
        }
        // Settling asks the main component whether it is idle, so it is left out when there is
        // none.
        if (m_main != nullptr)
            settle();
        EXPECT_TRUE(Quorvin::Test::retireAllPageViews());
        // The counter goes first, while messaging is still up to unregister from. The main
        // component goes before the components it works with, and running tasks are awaited before
        // the shutdown.
        m_counter.reset();
        m_main.reset();
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        // Handed back only after the shutdown, so boxes shown while closing still go to the
        // script.
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_user);
        // The process leaves for its former folder before the private one is deleted, in case a
        // test had moved into it.
        m_previous_working_folder.setAsCurrentWorkingDirectory();
        m_folder.deleteRecursively();
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        if (m_previous_audio_device)
            ::setenv("QUORVIN_AUDIO_DEVICE", m_previous_audio_device->c_str(), 1);
        else
            ::unsetenv("QUORVIN_AUDIO_DEVICE");
    }

    // The answer tells whether the condition came true within the limit, so callers wrap it in an
    // ASSERT or EXPECT instead of hanging on a state that never arrives.
    static bool pumpUntil(const std::function<bool()>& condition,
                          std::chrono::seconds limit = std::chrono::seconds(60))
    {
        return Quorvin::Test::pumpMessagesUntil(condition, limit);
    }

    // No job left, every posted message delivered and no event waiting.
    bool settle()
    {
        // Evaluated again and again while messages are pumped. The loop covers the group ids from
        // StandAlone to LoadProject, both included; a group added outside that range would not be
        // waited for. The main component is asked only once no group has a job.
        return pumpUntil([this] {
            for (int group = VX::ThreadPool::StandAlone; group <= VX::ThreadPool::LoadProject; ++group)
                if (m_pool->hasJobGroup(static_cast<VX::ThreadPool::VxJobGroupId>(group)))
                    return false;
            return m_main->isApplicationIdle();
        });
    }

    // Clicks the button as the user does (the click arrives as a posted message), then lets everything settle.
    bool click(juce::Button& button)
    {
        button.triggerClick();
        // Gives the posted click 20 ms to arrive. Without this, settling could find everything
        // still idle and return before the button has reacted. If the click closes a dialog, its
        // button may be gone on return.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return settle();
    }

    static void withWriteAccess(const std::function<void(const VX::ProjectHandling::VxProjectDataAccess&)>& writer)
    {
        // Built without taking the lock; tryLock then takes it or fails. On failure the ASSERT
        // leaves this function and the writer is not run. The access belongs to the lock, so the
        // writer must not keep it beyond the call.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
        writer(lock.getAccess());
    }

    // Switches the display units as the application settings dialog does: announced, so that the settings
    // groups follow them.
    void setDisplayUnits(VX::Data::VxDisplayUnits units)
    {
        withWriteAccess([units](const VX::ProjectHandling::VxProjectDataAccess& access) {
            access.getApplicationSettings().m_general.m_display_units.set(
                units, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                Ostrel::Typewrapper::ChangeOrigin::Setter);
        });
    }

    // The content of the visible dialog window of type T, or nullptr.
    template <typename T>
    static T* findDialogContent()
    {
        // Looks only at top-level windows on the desktop and answers the first match by index. The
        // cast also accepts content of a class derived from T.
        auto& desktop = juce::Desktop::getInstance();
        for (int index = 0; index < desktop.getNumComponents(); ++index)
            if (auto* window = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(index)))
                if (auto* content = dynamic_cast<T*>(window->getContentComponent()))
                    return content;
        return nullptr;
    }

    template <typename T>
    static juce::DialogWindow* windowOf(T* content)
    {
        // Passes nullptr through, so the answer of findDialogContent can be handed in directly.
        // Content outside a dialog window gives nullptr too.
        return content == nullptr ? nullptr : content->template findParentComponentOfClass<juce::DialogWindow>();
    }

    juce::File bundleFile(const juce::String& name) const
    {
        // The configured extension is appended as it stands, with no dot added.
        const auto* extension = VX::Config::getConfigItem<VX::Config::VxConfigItemId::ProjectFileExtension>();
        return m_folder.getChildFile(name + juce::String(extension->get()));
    }

    // Saves the project into a new bundle of that name, as Save As does; answers the bundle.
    juce::File saveProjectAs(const juce::String& name)
    {
        // Set before saving starts, because the chooser answers with it. The save runs on after
        // the call returns, hence the wait for the file; under a name that already exists that
        // wait would end at once and only settling would cover the save.
        m_user->saveChoice = bundleFile(name);
        EXPECT_TRUE(m_main->saveProjectAsync(true).first);
        EXPECT_TRUE(pumpUntil([this] { return m_user->saveChoice.existsAsFile(); }));
        EXPECT_TRUE(settle());
        return m_user->saveChoice;
    }

    // Each way the project is replaced while a settings window is open: whether it opens the bundle, and how.
    struct ProjectReplacement
    {
        const char* name;
        bool opensTheBundle;
        std::function<void()> replace;
    };
    // The bundle is captured by value and may go out of scope, but the fixture is captured by
    // pointer, so the functions must run within the test. Apart from the hand-over they contain no
    // wait, so the caller settles afterwards.
    std::vector<ProjectReplacement> projectReplacements(const juce::File& bundle)
    {
        return {
            {"new project", false, [this] { m_main->handleCommandProjectNew(); }},
            {"open", true, [this, bundle] { m_main->handleCommandProjectOpen(bundle); }},
            {"hand-over", true,
             [this, bundle] {
                 // A local object, so the function must wait until it is neither waiting nor
                 // opening before it goes out of scope.
                 VX::Main::VxProjectOpenHandOver handOver;
                 handOver.handOver(VX::Main::VxSingleInstance::makeHandOverText({bundle.getFullPathName()}, m_folder));
                 EXPECT_TRUE(pumpUntil([&] { return !handOver.isWaiting() && !handOver.isOpening(); }));
             }},
            {"load from the command line", true,
             [bundle] {
                 VX::StateMachine::sendStateMachineEvent<VxEventLoadProject>(bundle,
                                                                             VX::Threading::SynchronizationId::LoadProject);
             }},
        };
    }

    // The boxes shown with that title so far.
    int boxesTitled(const std::string& title) const
    {
        // Counts repeated titles each time, but only for boxes shown through showMessageBox, the
        // one call that records a title.
        return static_cast<int>(std::count(m_user->titles.begin(), m_user->titles.end(), title));
    }

    // Runs a python program on the given file; answers its standard output.
    static std::string runPython(const juce::String& program, const juce::File& file)
    {
        juce::ChildProcess python;
        // The arguments go to python as a list without a shell, so the program needs no quoting,
        // and it finds the path in sys.argv[1].
        if (!python.start(juce::StringArray{"python3", "-c", program, file.getFullPathName()}))
            return "<python did not start>";
        // Read to the end before waiting, so a program with much output cannot block on a full
        // pipe. JUCE captures standard error as well by default, so a Python traceback appears in
        // the answer.
        const auto output = python.readAllProcessOutput();
        python.waitForProcessToFinish(10000);
        return output.toStdString();
    }

    QuietX11Errors m_quiet_x11;
    Quorvin::Test::StandaloneApplicationScope m_standalone;
    // Members are destroyed in reverse order, so JUCE outlives the main component, the counter and
    // the files declared below it, even if TearDown did not get to reset them.
    juce::ScopedJuceInitialiser_GUI m_juce;
    LogCapture m_log;
    std::optional<std::string> m_previous_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
    juce::File m_previous_working_folder;
    juce::File m_folder;
    std::shared_ptr<DialogsScriptedUser> m_user;
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_user;
    VX::ProjectHandling::VxIProjectState* m_state = nullptr;
    VX::ThreadPool::VxIThreadPool* m_pool = nullptr;
    VX::UI::VxIDialogs* m_dialogs = nullptr;
    std::unique_ptr<VX::Main::MainComponent> m_main;
    std::unique_ptr<DialogsMessageCounter> m_counter;
};
} // namespace Quorvin::Test
