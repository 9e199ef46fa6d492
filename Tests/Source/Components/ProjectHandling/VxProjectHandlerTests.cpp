/*
 * Exercises the project handler together with the components it relies on: new projects, loading,
 * side selection, state flags, application settings, track logging and display-unit limits. The
 * fixture builds the components in a fixed order inside a temporary folder and takes them down in
 * reverse. Project actions mostly run on a worker thread that holds the project-data write lock,
 * while the test thread keeps the message loop turning. Log lines, atomics and a sentinel message
 * tell the tests how far the other threads and the message queue have come. Presets, audio and the
 * settings document are replaced by small doubles, so each result can be read from plain values.
 */
#include "Support/AnsweringPresetHandler.h"
#include "Components/AudioController/VxIAudioController.h"
#include "Components/FileHandlers/VxIApplicationSettingsDocument.h"
#include "Components/Presets/VxIPresetHandler.h"
#include "Components/Presets/detail/VxPresetCache.h"
#include "Components/Presets/detail/VxPresetItem.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Components/ProjectHandling/VxComponent_ProjectHandler.h"
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Components/ProjectHandling/VxProjectHandler.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"
#include "Infrastructure/StateMachine/VxEventProjectProcessing.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Source/Components/ProjectData/ProjectSettings/DisplayUnitLimits.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Support/AudioControllerStandIn.h"
#include "Support/LogCapture.h"
#include "Support/ProjectLockHolder.h"
#include "Support/PumpMessages.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/WaitUntil.h"
#include "Utilities/VxFile.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Flag = VX::ProjectHandling::VxProjectStateFlag;
using testing::ElementsAre;
using VX::ProjectHandling::AccessType;
using VX::ProjectHandling::LockFlags;
using VX::ProjectHandling::VxProjectDataLock;
using VX::ProjectHandling::VxProjectHandler;

using Quorvin::Test::AnsweringPresetHandler;

namespace
{
// Counts the playback pauses asked for and how many are in force.
class PauseCountingAudioController : public Quorvin::Test::AudioControllerStandIn
{
public:
    // The returned pause is built on the shared counter, and the tests read that counter as the
    // number of pauses in force, while taken counts requests and does not go down when a pause
    // ends.
    VX::Audio::VxAudioRenderingPause stopPlaybackSynchronously() override
    {
        ++taken;
        return VX::Audio::VxAudioRenderingPause(held);
    }

    std::atomic<int> taken{0};
    // Shared ownership keeps the counter valid for a pause that holds a share in it, independently
    // of this controller's lifetime.
    std::shared_ptr<std::atomic<int>> held = std::make_shared<std::atomic<int>>(0);
};

// Applies no preset but answers as told.
// The application settings as "studio info" text; "unreadable" cannot be read.
class StudioInfoDocument : public VX::FileHandling::VxIApplicationSettingsDocument
{
public:
    void read(const juce::File& file, VX::Data::VxApplicationSettings& settings) const override
    {
        const auto text = file.loadFileAsString();
        // The settings are changed before the text is checked, so a failing read leaves "half
        // read" behind. A caller that kept the settings after the exception would show that text.
        settings.m_general.m_studio_info.set("half read", Ostrel::Typewrapper::NotificationOptions::None,
                                             Ostrel::Typewrapper::ChangeOrigin::Setter);
        if (text == "unreadable")
            throw std::runtime_error("unreadable settings");
        settings.m_general.m_studio_info.set(text.toStdString(), Ostrel::Typewrapper::NotificationOptions::None,
                                             Ostrel::Typewrapper::ChangeOrigin::Setter);
    }
    void write(const juce::File& file, const VX::Data::VxApplicationSettings& settings) const override
    {
        // The prefix tells a file the handler wrote from one it left alone: default settings with
        // an empty studio info give "written:", while an untouched "Studio B" stays without the
        // prefix.
        file.replaceWithText("written:" + juce::String(settings.m_general.m_studio_info.get()));
    }
};

// Owns the components and the temporary folder for one test. A test gets a handler that is
// registered and ready, but no project until it calls projectNew or fills the model itself.
class VxProjectHandlerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = juce::File::createTempFile("project-handler");
        ASSERT_TRUE(m_root.getChildFile("runtime").createDirectory());
        ASSERT_TRUE(m_root.getChildFile("config").createDirectory());
        // Both variables are set before the first component is created, so a path a component
        // derives from them lies under m_root and not in the user's own folders.
        m_runtime_folder.emplace("XDG_RUNTIME_DIR", m_root.getChildFile("runtime").getFullPathName().toRawUTF8());
        m_config_folder.emplace("XDG_CONFIG_HOME", m_root.getChildFile("config").getFullPathName().toRawUTF8());
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        m_state_machine.create();
        m_thread_pool.create();
        m_project_state.create();
        // The preset double is registered before the project handler is created and removed only
        // after that handler is destroyed, so the handler can look it up at any point of its life.
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_presets);
        m_project_handler.create();
        VxMessageHandler::registerMessageCallback(this, &VxProjectHandlerTest::onSentinel);
        // From here on the handler's application settings are stored as the studio info text
        // alone, which lets a test write and compare the file as a plain string.
        handler().getProjectFileHandler().setApplicationSettingsDocument(std::make_unique<StudioInfoDocument>());
    }

    // Undoes SetUp in reverse order. The sentinel receiver goes first, while the message handler
    // still exists, and the folder is deleted last, once the components that may use it are gone
    // and the environment is restored.
    void TearDown() override
    {
        VxMessageHandler::unregisterReceiver(this);
        m_project_handler.destroy();
        InterfaceManager::removeInterface<VX::Preset::VxIPresetHandler>();
        m_project_state.destroy();
        m_thread_pool.destroy();
        m_state_machine.destroy();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        m_config_folder.reset();
        m_runtime_folder.reset();
        m_root.deleteRecursively();
    }

    // The cast is to a reference, so a registered interface of another class throws std::bad_cast.
    // The interface must be registered, which holds between SetUp and TearDown.
    static VxProjectHandler& handler()
    {
        return dynamic_cast<VxProjectHandler&>(
            *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>());
    }
    static VX::ProjectHandling::VxIProjectState& state()
    {
        return *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    }

    // Runs the work on a thread of its own under the project-data write lock, as the state machine's
    // actions run, while this thread keeps the message loop going.
    void runUnderWriteLock(const std::function<void()>& work)
    {
        // The lock is taken inside the worker because the work has to run on the thread that owns
        // it. The captures by reference stay valid, since this method does not return before the
        // worker has finished.
        auto done = std::async(std::launch::async, [&] {
            VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
            work();
        });
        // A zero wait only asks whether the worker is done. Blocking here instead would stop the
        // message loop, and work that waits for the message thread would then hang.
        while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        // Rethrows an exception that left the work, so it fails the test rather than being lost
        // with the worker.
        done.get();
    }

    // Posts a sentinel behind the messages already queued and pumps the loop until it arrives, by
    // which time the earlier ones have been handled. The result is false if it does not come
    // within ten seconds, so callers assert on it.
    bool receiveAllPosted()
    {
        // The flag is still true after an earlier call and would end the wait at once without this
        // reset.
        m_sentinel_received = false;
        VxMessageHandler::postMessageAsync(new VxMessageEmpty<VxMessageId::UnitTestId6>());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_sentinel_received && std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return m_sentinel_received;
    }
    void onSentinel(const VxMessageEmpty<VxMessageId::UnitTestId6>&) { m_sentinel_received = true; }

    // A side with a track of the given length, its master file a plain text in the working folder.
    void addTrack(int side, const juce::String& name, int samples)
    {
        // The file goes into the current working folder, and the side must already exist: a test
        // adds side 1 with addSide before it adds a track there.
        handler().getProjectFileHandler().getWorkingDirectory().getChildFile(name).replaceWithText("audio");
        handler().getProjectData().getSideRef(side).addTrack(VX::Data::VxTrack(name, name, 0, samples));
    }

    // Members are destroyed in reverse order of declaration, so JUCE, declared first, outlives the
    // log capture, the item groups and the components below.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ScopedItemGroupHandler m_groups;
    juce::File m_root;
    // Optional because the value depends on m_root, which is known only in SetUp; resetting it in
    // TearDown ends the override before the folder is deleted.
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_runtime_folder;
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_config_folder;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    VX::Lifecycle::VxComponent_StateMachine m_state_machine;
    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
    VX::Lifecycle::VxComponent_ProjectState m_project_state;
    AnsweringPresetHandler m_presets;
    VX::Lifecycle::VxComponent_ProjectHandler m_project_handler;
    bool m_sentinel_received = false;
};
} // namespace

TEST_F(VxProjectHandlerTest, TheCurrentSideStaysWithinTheSidesHoweverItIsChosen)
{
    // The new project brings one side, and the two added below make three, so the valid indices
    // are 0 to 2.
    runUnderWriteLock([] { handler().projectNew(); });
    handler().getProjectData().addSide();
    handler().getProjectData().addSide();

    struct Case
    {
        int asked;
        int chosen;
    };
    // An index below the range becomes 0 and one above it becomes the last side: -3 gives 0, while
    // 3 and 7 both give 2. The values between pass unchanged.
    const Case cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}};
    for (const auto& testCase : cases)
    {
        handler().onSwitchCurrentSide(std::make_shared<VxEventSwitchCurrentSide>(testCase.asked));
        EXPECT_EQ(handler().getCurrentSideIndex(), testCase.chosen) << testCase.asked;
    }

    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // The second way to choose a side goes through the access object, which needs the write lock.
    // DeferLock leaves the lock untaken at construction, so a failed attempt shows up as a failed
    // assertion.
    ASSERT_TRUE(lock.tryLock(AccessType::Write));
    const auto access = lock.getAccess();
    access.setCurrentSideIndex(-3);
    EXPECT_EQ(access.getCurrentSideIndex(), 0);
    access.setCurrentSideIndex(7);
    EXPECT_EQ(access.getCurrentSideIndex(), 2);
    // Addresses are compared, not values: the access has to hand out the handler's own objects,
    // since a change made to a copy would be lost.
    EXPECT_EQ(&access.getCurrentSide(), &handler().getProjectData().getSideRef(2));
    EXPECT_EQ(&access.getProjectSettings(), &handler().getProjectSettings());
    EXPECT_EQ(&access.getApplicationSettings(), &handler().getApplicationSettings());

    // The settings groups read the application's display units through the handler.
    EXPECT_EQ(VX::Data::VxDisplayUnitsReader::read(), VX::Data::VxDisplayUnits::Metric);
    // Set without a notification, so the second read gives Imperial only if the reader looks the
    // value up in the settings when it is called.
    handler().getApplicationSettings().m_general.m_display_units.set(
        VX::Data::VxDisplayUnits::Imperial, Ostrel::Typewrapper::NotificationOptions::None,
        Ostrel::Typewrapper::ChangeOrigin::Setter);
    EXPECT_EQ(VX::Data::VxDisplayUnitsReader::read(), VX::Data::VxDisplayUnits::Imperial);
}

TEST_F(VxProjectHandlerTest, ANewProjectIsEmptySavedAndTemporaryInAFreshWorkingFolder)
{
    auto& files = handler().getProjectFileHandler();
    // The folder must exist beforehand, or the later check that the old one is gone would pass
    // without projectNew having removed anything.
    files.createWorkingDirectory();
    const auto oldFolder = files.getWorkingDirectory();
    handler().getProjectData().addSide();
    addTrack(1, "a.wav", 10);
    handler().setCurrentSideIndex(1);
    state().addFlag(Flag::HasTrackData | Flag::HasGrooveData);
    auto& layout = handler().getProjectSettings().m_layout.m_record.m_record_layout;
    layout.set(VX::Data::VxRecordLayout::SevenInch, Ostrel::Typewrapper::NotificationOptions::None,
               Ostrel::Typewrapper::ChangeOrigin::Setter);
    // Drains the messages caused by the preparation, so that they cannot change the flags after
    // the new project has set them.
    ASSERT_TRUE(receiveAllPosted());

    // With no preset found, the handler has to fall back to default settings itself, which the
    // layout shows by going from SevenInch back to TwelveInch.
    m_presets.answer = VX::Preset::Result::PresetNotFound;
    runUnderWriteLock([] { handler().projectNew(); });
    ASSERT_TRUE(receiveAllPosted());

    EXPECT_EQ(handler().getNumSides(), 1);
    EXPECT_EQ(handler().getProjectData().getSideRefConst(0).getTrackCount(), 0);
    EXPECT_EQ(handler().getCurrentSideIndex(), 0);
    EXPECT_EQ(handler().getProjectName(), "");
    EXPECT_FALSE(oldFolder.exists());
    EXPECT_TRUE(files.getWorkingDirectory().isDirectory());
    EXPECT_EQ(layout.get(), VX::Data::VxRecordLayout::TwelveInch) << "no preset applied: default settings";
    EXPECT_EQ(state().getFlags(), Flag::IsSaved | Flag::IsTemporary)
        << "the settings messages take IsSaved away, the task queued after them gives it back";

    layout.set(VX::Data::VxRecordLayout::SevenInch, Ostrel::Typewrapper::NotificationOptions::None,
               Ostrel::Typewrapper::ChangeOrigin::Setter);
    // The double reports success without applying anything. SevenInch therefore survives only if
    // the handler leaves the settings alone after an Ok.
    m_presets.answer = VX::Preset::Result::Ok;
    runUnderWriteLock([] { handler().projectNew(); });
    ASSERT_TRUE(receiveAllPosted());
    EXPECT_EQ(layout.get(), VX::Data::VxRecordLayout::SevenInch) << "the preset handler took care of the settings";
    EXPECT_EQ(state().getFlags(), Flag::IsSaved | Flag::IsTemporary);

    // The documents first, as every save writes them: a bundle without them would not open, and is not written.
    {
        // The block ends the read lock before saveProjectBundle is called; the lock is needed only
        // for the access that writeProjectFile takes.
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Read));
        files.writeProjectFile(lock.getAccess());
    }
    const auto bundle = m_root.getChildFile("Night Drive.quorvin");
    files.saveProjectBundle(bundle, nullptr);
    // After the save the project takes its name from the bundle file, extension included, where
    // the unsaved project had an empty name.
    EXPECT_EQ(handler().getProjectName(), "Night Drive.quorvin");
}

TEST_F(VxProjectHandlerTest, ANewProjectWaitsForRunningBackgroundJobsBeforeItClearsTheModel)
{
    for (const auto group : {VX::ThreadPool::MasterThumbnailGeneration, VX::ThreadPool::GrooveProcessing})
    {
        SCOPED_TRACE(static_cast<int>(group));
        runUnderWriteLock([] { handler().projectNew(); });
        // Gives the model two sides. A job that ends before the clearing sees 2, and one that ends
        // after it would see 1.
        handler().getProjectData().addSide();
        // Starting a new project can itself log the stop request the releaser waits for, so the
        // lines of the call above must go before the round begins.
        m_log.clear();
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        std::atomic<int> sidesSeenAtEnd{0};
        std::atomic<bool> ended{false};
        InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>()->launchJob(
            "Background",
            [&] {
                started = true;
                // The job ignores the stop request and spins until released, so projectNew cannot
                // get past it by asking alone; it has to wait for the end.
                while (!release)
                    std::this_thread::yield();
                sidesSeenAtEnd = handler().getNumSides();
                ended = true;
            },
            group, nullptr);
        // A job that was still queued could be dropped without ever running, so projectNew starts
        // only once this one is known to be running.
        ASSERT_TRUE(Quorvin::Test::waitUntil([&] { return started.load(); }));

        // The job ends only once the new project has asked the pool to stop its group.
        std::thread releaser([&] {
            Quorvin::Test::pollUntil([&] { return m_log.contains("Stop of all threads of group requested."); },
                                     std::chrono::seconds(20));
            release = true;
        });
        bool endedBeforeReturn = false;
        runUnderWriteLock([&] {
            handler().projectNew();
            // Taken right after projectNew returns, still on the worker. Reading it later is free
            // of a race because runUnderWriteLock waits for the worker first.
            endedBeforeReturn = ended;
        });
        release = true;
        releaser.join();

        EXPECT_TRUE(endedBeforeReturn);
        EXPECT_EQ(sidesSeenAtEnd.load(), 2) << "the model was cleared only after the job had ended";
        EXPECT_EQ(handler().getNumSides(), 1);
    }
}

TEST_F(VxProjectHandlerTest, NewAndLoadKeepPlaybackPausedWhileTheyReplaceTheModel)
{
    PauseCountingAudioController audio;
    InterfaceManager::setInterface<VxIAudioController>(&audio);
    const auto missing = m_root.getChildFile("missing.quorvin");
    // Both entry points are called as the event handlers they are. The load names a file that does
    // not exist, so the pause must also be given back when there is nothing to load.
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"new", [] { handler().onNewProject(std::make_shared<VxEvent<9>>()); }},
        {"load", [missing] {
             handler().onLoadProject(std::make_shared<VxEventProjectProcessing<10>>(
                 missing, VX::Threading::SynchronizationId::LoadProject));
         }},
    };
    for (const auto& [name, action] : actions)
    {
        SCOPED_TRACE(name);
        audio.taken = 0;
        m_log.clear();
        // A thumbnail job that runs until the action asks its group to stop, which it does before it clears the
        // model: the pause in force at that moment covers the clearing.
        std::atomic<bool> release{false};
        // Starts at -1, a value the pause counter does not take, so it cannot be mistaken for a
        // sample.
        std::atomic<int> heldWhenStopped{-1};
        InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>()->launchJob(
            "Thumbnail",
            [&release] {
                while (!release)
                    std::this_thread::yield();
            },
            VX::ThreadPool::MasterThumbnailGeneration, nullptr);
        std::thread releaser([&] {
            Quorvin::Test::pollUntil([&] { return m_log.contains("Stop of all threads of group requested."); },
                                     std::chrono::seconds(20));
            // Sampled before the release: the action is still waiting for the thumbnail job at
            // this moment, so the count is the one in force just ahead of the clearing.
            heldWhenStopped = audio.held->load();
            release = true;
        });
        // Unlike in runUnderWriteLock, the test takes no lock around the action, but it still
        // pumps messages until the action ends.
        auto done = std::async(std::launch::async, action);
        while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        done.get();
        release = true;
        releaser.join();

        EXPECT_EQ(heldWhenStopped.load(), 1);
        EXPECT_EQ(audio.taken.load(), 1);
        EXPECT_EQ(audio.held->load(), 0) << "playback may read again once the action has ended";
    }
    // The controller is a local object, so its registration must end before it goes out of scope.
    InterfaceManager::removeInterface<VxIAudioController>();
}

TEST_F(VxProjectHandlerTest, ApplicationSettingsThatCannotBeReadAreKeptAsideAndTheDefaultsWritten)
{
    const auto settingsFile = VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserApplicationData)
                                  .getChildFile("app_settings.json");
    const auto backup = settingsFile.getSiblingFile("app_settings.json.bak");

    // No settings file has been written in this test's folder yet, so this call takes the
    // first-start path.
    handler().loadApplicationSettings();
    EXPECT_EQ(settingsFile.loadFileAsString(), "written:") << "a first start writes the defaults";
    EXPECT_FALSE(backup.exists());

    settingsFile.replaceWithText("Studio B");
    handler().loadApplicationSettings();
    EXPECT_EQ(handler().getApplicationSettings().m_general.m_studio_info.get(), "Studio B");
    EXPECT_EQ(settingsFile.loadFileAsString(), "Studio B") << "a file that was read is left as it is";

    // The double first stores "half read" and then throws. Had the handler written what it held at
    // that point, the file would read "written:half read" instead of "written:".
    settingsFile.replaceWithText("unreadable");
    handler().loadApplicationSettings();
    EXPECT_EQ(backup.loadFileAsString(), "unreadable");
    EXPECT_EQ(settingsFile.loadFileAsString(), "written:") << "the defaults, not what was half read";
    // The defaults must be back in memory as well as on disk, or the next save would bring the
    // half-read text back.
    EXPECT_EQ(handler().getApplicationSettings().m_general.m_studio_info.get(), "");
}

// Busy project data on the message thread are no unreadable file: the file stays as it is, and it is read once
// the data are free.
TEST_F(VxProjectHandlerTest, ApplicationSettingsFoundBusyAreReadOnceFreeAndTheFileIsKept)
{
    const auto settingsFile = VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserApplicationData)
                                  .getChildFile("app_settings.json");
    const auto backup = settingsFile.getSiblingFile("app_settings.json.bak");
    settingsFile.replaceWithText("Studio C");
    {
        const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
        handler().loadApplicationSettings();
        // Pumps for four retry intervals while the writer still holds the lock, so repeated
        // attempts get their chance to fail. Were busy data treated as unreadable, a backup would
        // appear and the file would start with "written:".
        juce::MessageManager::getInstance()->runDispatchLoopUntil(
            4 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
        EXPECT_EQ(settingsFile.loadFileAsString(), "Studio C");
        EXPECT_FALSE(backup.exists());
    }
    // The writer's scope has ended, so a later retry can take the lock. The test does not call
    // loadApplicationSettings again: the pending retry must do the reading.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil(
        [] { return handler().getApplicationSettings().m_general.m_studio_info.get() == "Studio C"; }));
    EXPECT_EQ(settingsFile.loadFileAsString(), "Studio C");
    EXPECT_FALSE(backup.exists());
}

TEST_F(VxProjectHandlerTest, TrackLoadAndSaveActionsLeaveTheFlagsTheProjectNowHas)
{
    runUnderWriteLock([] { handler().projectNew(); });
    ASSERT_TRUE(receiveAllPosted());
    constexpr int outOfDate = Flag::GrooveNeedsUpdate | Flag::AnalysisNeedsUpdate | Flag::PreviewNeedsUpdate;
    constexpr int groove = Flag::HasGrooveData | Flag::HasAnalysisData;

    struct Case
    {
        const char* name;
        std::function<void()> update;
        bool withTracks;
        int before;
        int after;
    };
    // Passing true makes the handler look at the tracks: with a track, existing groove data become
    // out of date; without tracks and groove data, no flag remains. Passing false only takes
    // IsSaved away, which is why "tracks moved" keeps HasTrackData although the side is empty.
    // Loading drops the groove and update flags and sets HasTrackData from the model, while saving
    // swaps IsTemporary for IsSaved and keeps the rest.
    const Case cases[] = {
        {"tracks added to a grooved project", [] { handler().updateFlagsAfterTrackChange(true); }, true,
         Flag::IsSaved | groove, groove | outOfDate | Flag::HasTrackData},
        {"last track removed", [] { handler().updateFlagsAfterTrackChange(true); }, false,
         Flag::IsSaved | Flag::HasTrackData, 0},
        {"tracks moved", [] { handler().updateFlagsAfterTrackChange(false); }, false,
         Flag::IsSaved | Flag::HasTrackData, Flag::HasTrackData},
        {"side added", [] { handler().updateFlagsAfterSideAdded(); }, true, Flag::IsSaved | groove, groove},
        {"loaded with tracks", [] { handler().updateFlagsAfterLoad(); }, true,
         Flag::IsTemporary | groove | outOfDate, Flag::IsSaved | Flag::HasTrackData},
        {"loaded without tracks", [] { handler().updateFlagsAfterLoad(); }, false, Flag::IsTemporary, Flag::IsSaved},
        {"saved", [] { handler().updateFlagsAfterSave(); }, true, Flag::IsTemporary | Flag::HasTrackData,
         Flag::IsSaved | Flag::HasTrackData},
    };
    for (const auto& testCase : cases)
    {
        handler().getProjectData().getSideRef(0).removeAllTracks();
        if (testCase.withTracks)
            addTrack(0, "t.wav", 5);
        // ~0 has every bit set, so this clears all flags, including those left by the previous
        // case or by adding the track.
        state().removeFlag(~0);
        state().addFlag(testCase.before);
        testCase.update();
        EXPECT_EQ(state().getFlags(), testCase.after) << testCase.name;
    }
}

TEST_F(VxProjectHandlerTest, LeavingTrackOrProjectProcessingLogsTheSidesAndTracksUnlessTheDataIsBusy)
{
    runUnderWriteLock([] { handler().projectNew(); });
    handler().getProjectData().addSide();
    addTrack(0, "a.wav", 10);
    addTrack(0, "b.wav", 20);
    // Keeps only the lines of the side and track list. rfind with position 0 matches at the start
    // of the text alone, so it works as a prefix test, and the leading spaces are part of the
    // prefix.
    const auto listed = [&] {
        std::vector<std::string> lines;
        for (const auto& text : m_log.texts())
            if (text == "Side and track list:" || text.rfind("   SideIndex:", 0) == 0 ||
                text.rfind("      TrackIndex:", 0) == 0)
                lines.push_back(text);
        return lines;
    };

    m_log.clear();
    handler().StateExit(VX::StateMachine::VxIStateMachineListener::StateId::GrooveProcessing, nullptr);
    handler().StateExit(VX::StateMachine::VxIStateMachineListener::StateId::DiscLayout, nullptr);
    EXPECT_TRUE(listed().empty());

    handler().StateExit(VX::StateMachine::VxIStateMachineListener::StateId::TracksProcessing, nullptr);
    // The order is fixed: each side is followed by its own tracks, and side 1 is listed although
    // it has none.
    EXPECT_THAT(listed(), ElementsAre("Side and track list:", "   SideIndex:0",
                                      "      TrackIndex:0, Name:a.wav, SamplesCount:10",
                                      "      TrackIndex:1, Name:b.wav, SamplesCount:20", "   SideIndex:1"));

    m_log.clear();
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        held.set_value();
        release.get_future().wait();
    });
    // Waits until the other thread really holds the lock; otherwise StateExit could find the data
    // free and write the list.
    held.get_future().wait();
    // The holder is released only after this call returns, so StateExit must give up on busy data.
    // If it waited for the lock without limit, the test would hang here.
    handler().StateExit(VX::StateMachine::VxIStateMachineListener::StateId::ProjectProcessing, nullptr);
    release.set_value();
    holder.join();
    EXPECT_TRUE(listed().empty());
}

TEST_F(VxProjectHandlerTest, PresetsReachTheSettingsTheHandlerHolds)
{
    runUnderWriteLock([] {
        const VX::ProjectHandling::VxProjectDataAccess access(VX::ProjectHandling::AccessType::Write);
        // Compares pointers, so a preset must be applied to the very settings the handler holds
        // and not to a copy.
        EXPECT_EQ(VX::Preset::VxPresetApplyTarget::getProjectSettings(access), &handler().getProjectSettings());
        EXPECT_EQ(VX::Preset::VxPresetApplyTarget::getApplicationSettings(access), &handler().getApplicationSettings());
    });
}

TEST_F(VxProjectHandlerTest, WithImperialUnitsANewProjectALoadedOneAndAnAppliedPresetKeepTheImperialLimits)
{
    runUnderWriteLock([] {
        // Sent with a notification, unlike the quiet changes in the other tests; the assertion
        // below confirms that the limits have followed the unit before the three replacements are
        // tried.
        handler().getApplicationSettings().m_general.m_display_units.set(
            VX::Data::VxDisplayUnits::Imperial, Ostrel::Typewrapper::NotificationOptions::SendNotification,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    });
    const auto& settings = handler().getProjectSettings();
    ASSERT_THAT(Quorvin::Test::itemsWithoutImperialLimits(settings), ElementsAre());

    m_presets.answer = VX::Preset::Result::PresetNotFound;
    runUnderWriteLock([] { handler().projectNew(); });
    EXPECT_THAT(Quorvin::Test::itemsWithoutImperialLimits(settings), ElementsAre()) << "new project";

    // The stored project is read into a tree built in metric figures.
    runUnderWriteLock([] {
        handler().getProjectSettings().m_layout.m_groove.m_basic_width.set(
            VX::Util::Units::millimeter_t(0.06), Ostrel::Typewrapper::NotificationOptions::None,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
        // Written and read back under one write lock, so no other writer can change the model or
        // the stored project between the two steps.
        handler().getProjectFileHandler().writeProjectFile(
            VX::ProjectHandling::VxProjectDataAccess(VX::ProjectHandling::AccessType::Write));
        auto job = VX::ThreadPool::VxJobControlObject(nullptr, VX::Util::VxUuid::createRandom(),
                                                      VX::ThreadPool::LoadProject);
        handler().getProjectFileHandler().readProjectFile(job);
    });
    EXPECT_THAT(Quorvin::Test::itemsWithoutImperialLimits(settings), ElementsAre()) << "loaded project";
    // Compared exactly: 0.06 must not be shifted by the trip through the file or by the imperial
    // limits.
    EXPECT_EQ(settings.m_layout.m_groove.m_basic_width.get().value(), 0.06);

    // The cache exists before the preset item is created and is released only after
    // preset.reset(), so the item does not outlive it.
    VX::Preset::VxPresetCache::createInstance();
    auto preset = std::make_shared<VX::Preset::VxPresetItem>("Applied");
    preset->getPresetPtr()->setPositionIndex(0);
    runUnderWriteLock([&preset] { preset->applyPresetSettings(false); });
    preset.reset();
    VX::Preset::VxPresetCache::releaseInstance();
    EXPECT_THAT(Quorvin::Test::itemsWithoutImperialLimits(settings), ElementsAre()) << "applied preset";
    // The width was 0.06 before, so 0.05 shows that the preset was really applied and the check of
    // the limits above was not made on unchanged settings.
    EXPECT_EQ(settings.m_layout.m_groove.m_basic_width.get().value(), 0.05) << "the preset's value";
    // Lets the messages posted by these changes arrive while the components still exist, before
    // TearDown destroys them.
    ASSERT_TRUE(receiveAllPosted());
}
