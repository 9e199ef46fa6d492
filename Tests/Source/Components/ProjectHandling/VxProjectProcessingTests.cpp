/*
 * Drives project saves and loads through the state machine, message handler and project handler,
 * and checks the result on disk, in memory and in the project flags. A fixture creates these
 * components around a temporary folder, posts events as messages and pumps the message loop until
 * the machine is back in DiscLayout. A listener journals the state exits, so a test notes the
 * journal's size, acts, and compares the event ids that followed. Bundle entries and audio samples
 * are checked with Python's zipfile and sox, so that an error shared by the project's own writer
 * and reader would still show.
 */
#include "Support/AnsweringPresetHandler.h"
#include "Source/Components/FileHandlers/AudioTestFiles.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectHandling/VxComponent_ProjectHandler.h"
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Components/ProjectHandling/VxProjectHandler.h"
#include "SignalProcessing/Layout/VxGrooveLayout.h"
#include "SignalProcessing/Layout/VxGrooveLayoutInputs.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Utilities/VxUuid.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Flag = VX::ProjectHandling::VxProjectStateFlag;
using StateId = StateMachineClient::StateId;
using VX::ProjectHandling::VxProjectHandler;
using VX::Threading::SynchronizationId;

namespace
{
// The states left, each with the id of the event that led away, as the message thread hears of them: an
// action that runs before the switch and fails leaves the machine where it was, but its exit was told.
class EntryJournal : public VX::StateMachine::VxIStateMachineListener
{
public:
    // The event object is kept beside its id so that a test can cast it to its concrete type
    // later, for example to ask a VxEventGenerateGroove for its source. The shared pointer keeps
    // it alive after the machine is done with it.
    struct Entry
    {
        StateId state;
        int event;
        std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> eventObject;
    };

    // An entry is made as the machine leaves a state, not when the work begun by the event is
    // done. An id in the journal therefore shows that the event was taken up; settled() tells
    // whether the machine has come back. An exit without an event is noted as -1.
    void StateExit(StateId state, EventPtr event) override
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({state, event ? event->getId() : -1, event});
    }
    // Returns a copy made under the lock, so a caller can walk it while further exits are being
    // recorded.
    std::vector<Entry> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    // With a size of 4 noted before an action and 6 entries now, eventsSince(4) gives the ids of
    // entries 4 and 5. It gives an empty vector as long as nothing was added.
    std::vector<int> eventsSince(std::size_t first) const
    {
        std::vector<int> ids;
        const auto all = entries();
        for (std::size_t index = first; index < all.size(); ++index)
            ids.push_back(all[index].event);
        return ids;
    }
    std::size_t size() const { return entries().size(); }

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// After SetUp the machine is idle in DiscLayout with a new project of one side, and the test
// bodies build on that: fillProject() adds the second side, others use side 0 directly.
class VxProjectProcessingTest : public testing::Test
{
protected:
    // The id under which ProjectProcessingDidFinish appears in the journal; runThroughMachine()
    // counts its occurrences to know how many runs have ended.
    static constexpr int DidFinish = 13;

    void SetUp() override
    {
        // Saving and loading change the working directory of the whole process, so the one found
        // here is remembered for TearDown.
        m_previous_directory = juce::File::getCurrentWorkingDirectory();
        m_root = juce::File::createTempFile("project-processing");
        ASSERT_TRUE(m_root.getChildFile("runtime").createDirectory());
        ASSERT_TRUE(m_root.getChildFile("config").createDirectory());
        ASSERT_TRUE(m_root.getChildFile("albums").createDirectory());
        // Both variables are redirected before any component is created, so that a component that
        // looks them up while starting finds the temporary folders and not those of the user
        // running the tests.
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
        // The preset handler is a plain fixture member, not a component, so it is registered by
        // hand. It has to be there before the project handler is created and is withdrawn after
        // that one is destroyed.
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_presets);
        m_project_handler.create();
        VxMessageHandler::registerMessageCallback(this, &VxProjectProcessingTest::onSentinel);
        // The journal needs an existing state machine, and it is set up before the initial state
        // so that it can hear the first transitions.
        m_journal.emplace();
        InterfaceManager::getTypedInterface<VX::StateMachine::VxIStateMachine>()->setInitialState();
        // Event 9 starts a new project. Waiting for its one finish here keeps the start-up events
        // out of the part of the journal that a test looks at.
        ASSERT_TRUE(runThroughMachine(VX::StateMachine::createStateMachineEvent<VxEvent<9>>(), 1));
    }

    // Takes things down in the reverse order of SetUp, so that a component is destroyed before
    // those created ahead of it. The environment variables are restored after the last component
    // is gone.
    void TearDown() override
    {
        // The project sample rate is set through a free function and is not part of the fixture,
        // so it would carry over into the next test if it were not cleared.
        VX::Lifecycle::clearProjectSampleRate();
        m_journal.reset();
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
        // Leaves the temporary tree before deleting it; a save or load may have made one of its
        // folders the current directory.
        m_previous_directory.setAsCurrentWorkingDirectory();
        m_root.deleteRecursively();
    }

    // The interface is cast to the concrete handler, through which the tests reach the project
    // data and the file handler. A different implementation behind the interface would end the
    // test with std::bad_cast.
    static VxProjectHandler& handler()
    {
        return dynamic_cast<VxProjectHandler&>(
            *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>());
    }
    static VX::ProjectHandling::VxIProjectState& state()
    {
        return *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    }
    static VX::StateMachine::VxIStateMachine& machine()
    {
        return *InterfaceManager::getTypedInterface<VX::StateMachine::VxIStateMachine>();
    }

    // Posts the event as the user interface does and runs the message loop until the machine has come back
    // to DiscLayout the given number of times through ProjectProcessingDidFinish, and everything posted since
    // has been delivered.
    bool runThroughMachine(std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event, int finishes)
    {
        // The position is taken before posting, so finishes of earlier runs do not count and a
        // quick run cannot slip by unnoticed.
        const auto first = m_journal->size();
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageStateMachineEvent>(std::move(event)));
        return pumpUntil([&] {
            int seen = 0;
            for (int id : m_journal->eventsSince(first))
                seen += id == DidFinish ? 1 : 0;
            // A finish is journalled as the machine leaves the processing state, before it is
            // known to be idle again, hence the settled() that follows. If the finishes do not
            // come in time, settled() is skipped and the result is false.
            return seen >= finishes;
        }) && settled();
    }

    // The machine is idle in DiscLayout and the message thread has delivered what was posted.
    bool settled()
    {
        // The state alone does not suffice: the machine can stand in DiscLayout while an event is
        // still due, so the event counter is consulted as well. The messages are flushed last,
        // once the machine has no more to post.
        return pumpUntil([] { return machine().getCurrentState() == StateId::DiscLayout && !machine().compareEventCounter(true); })
               && receiveAllPosted();
    }

    // The limit of 30 seconds turns a machine that hangs into a failed assertion instead of a test
    // that does not end.
    bool pumpUntil(const std::function<bool()>& done)
    {
        return Quorvin::Test::pumpMessagesUntil(done, std::chrono::seconds(30));
    }

    bool receiveAllPosted()
    {
        // Cleared before posting, since the flag left from an earlier call would end the wait at
        // once. The sentinel queues behind everything already posted, so its arrival shows that
        // the earlier messages were delivered.
        m_sentinel_received = false;
        VxMessageHandler::postMessageAsync(new VxMessageEmpty<VxMessageId::UnitTestId6>());
        return pumpUntil([this] { return m_sentinel_received; });
    }
    void onSentinel(const VxMessageEmpty<VxMessageId::UnitTestId6>&) { m_sentinel_received = true; }

    // Returns whether the run finished, not whether the bundle was written: a failed save ends
    // with ProjectProcessingDidFinish too. Callers that care look at the file and the flags.
    bool save(const juce::File& bundle, bool* signalled = nullptr)
    {
        // The event is kept here and a copy of the pointer is posted, because its promise is read
        // after the run.
        auto event = VX::StateMachine::createStateMachineEvent<VxEventSaveProject>(bundle, SynchronizationId::SaveProject);
        const bool finished = runThroughMachine(event, 1);
        if (signalled != nullptr)
            *signalled = event->getPromiseEvent().isSignalled();
        return finished;
    }

    // A load that succeeds takes one finish. One that fails takes two, since the machine then goes
    // on to start a new project, which finishes in its own right.
    bool load(const juce::File& bundle, int finishes)
    {
        return runThroughMachine(
            VX::StateMachine::createStateMachineEvent<VxEventLoadProject>(bundle, SynchronizationId::LoadProject),
            finishes);
    }

    // Chooses between a save that runs as a job and one that runs on the state-machine thread. The
    // value applies to the saves that follow, so it is set before the event is posted.
    static void setSaveInBackground(bool threaded)
    {
        VX::Config::getConfigItem<VX::Config::VxConfigItemId::SaveProjectInBackground>()->set(
            threaded, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

    // Two sides; a stereo sox noise track on each, copied into the working folder under a random name, at the
    // tracks' rate.
    void fillProject(const char* title)
    {
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
        auto& project = handler().getProjectData();
        project.getMetadata().m_project_title.set(title, Ostrel::Typewrapper::NotificationOptions::None,
                                                  Ostrel::Typewrapper::ChangeOrigin::Setter);
        // A new project already has one side, so a single addSide() gives the two that the loop
        // fills. Calling this on a project that was filled before would add a third.
        project.addSide();
        for (int index = 0; index < 2; ++index)
        {
            const auto source = m_root.getChildFile("source" + juce::String(index) + ".wav");
            // The tracks are 1000 and 1001 frames long and are made with different last arguments,
            // so sides that were swapped or read from the same file would show in the sample
            // counts.
            AudioTestFiles::makeNoise(source, 48000, 2, 24, 1000 + index);
            // The track refers to its audio by this name in the working folder, not by the path of
            // the source file, so the same name goes to addFile() and to the track.
            const auto name = VX::Util::VxUuid::createRandom().toString();
            handler().getProjectFileHandler().addFile(source, name);
            project.getSideRef(index).addTrack(VX::Data::VxTrack(name, "Track " + juce::String(index), 0, 1000 + index));
        }
    }

    juce::File bundleFile(const juce::String& name) const { return m_root.getChildFile("albums").getChildFile(name); }

    // Declared first and therefore destroyed last: the JUCE message loop has to outlast the
    // members below, which post to it and are called from it.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ScopedItemGroupHandler m_groups;
    juce::File m_previous_directory;
    juce::File m_root;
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
    Quorvin::Test::AnsweringPresetHandler m_presets;
    VX::Lifecycle::VxComponent_ProjectHandler m_project_handler;
    std::optional<EntryJournal> m_journal;
    bool m_sentinel_received = false;
};

// The bundle's entries as Python's zipfile sees them: "name compress_type", sorted.
std::vector<std::string> zipEntries(const juce::File& bundle)
{
    // testzip() reads every entry and checks its CRC, so a damaged archive makes the script fail.
    // A compress_type of 0 means stored without compression.
    const auto result = AudioTestFiles::runTool(
        {"python3", "-c",
         "import sys, zipfile\n"
         "z = zipfile.ZipFile(sys.argv[1])\n"
         "assert z.testzip() is None\n"
         "print('\\n'.join(sorted(i.filename + ' ' + str(i.compress_type) for i in z.infolist())))",
         bundle.getFullPathName()});
    std::vector<std::string> entries;
    // The tool's output becomes the only entry, so a comparison with the expected list fails and
    // prints the reason.
    if (result.exitCode != 0)
        return {"python: " + result.output};
    for (const auto& line : juce::StringArray::fromLines(juce::String(result.output).trim()))
        entries.push_back(line.toStdString());
    return entries;
}

// Builds the list that zipEntries() should give for a bundle of this folder: each file at any
// depth with its relative path and a 0 for stored, such as "data.json 0". Folders are left out, so
// a bundle with entries for folders would not match.
std::vector<std::string> storedEntriesOfFolder(const juce::File& folder)
{
    std::vector<std::string> entries;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true))
        entries.push_back(file.getRelativePathFrom(folder).toStdString() + " 0");
    // Sorted because the order of a folder search is not fixed; the script sorts the same kind of
    // strings, so the two lists can be compared directly.
    std::sort(entries.begin(), entries.end());
    return entries;
}
} // namespace

TEST_F(VxProjectProcessingTest, ASavedBundleHoldsTheWorkingFolderStoredAndLoadsBackAsTheSameProject)
{
    // Both ways of saving have to give the same result, so the whole round trip is run once for
    // each.
    for (const bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "saved in a job" : "saved on the state-machine thread");
        setSaveInBackground(threaded);
        ASSERT_TRUE(runThroughMachine(VX::StateMachine::createStateMachineEvent<VxEvent<9>>(), 1));
        fillProject("Night Drive");
        // Takes the flag away so that finding it afterwards is the work of the save. The log is
        // emptied for the same reason, as the second pass must not find the job message of the
        // first.
        state().removeFlag(Flag::IsSaved);
        m_log.clear();

        // Each pass writes its own file, so the second cannot pass on the bundle left by the
        // first. The title stays "Night Drive" in both, which keeps it apart from the project
        // name, taken from the file name.
        const auto bundle = bundleFile(threaded ? "Night Drive.quorvin" : "Night Drive 2.quorvin");
        bool signalled = false;
        ASSERT_TRUE(save(bundle, &signalled));
        EXPECT_TRUE(signalled);
        const auto entries = zipEntries(bundle);
        EXPECT_EQ(entries, storedEntriesOfFolder(handler().getProjectFileHandler().getWorkingDirectory()));
        // Names the files a bundle must have, since the comparison above would also hold if they
        // were missing from the folder and the bundle alike.
        EXPECT_THAT(entries, testing::IsSupersetOf({"data.json 0", "metadata.json 0", "settings.json 0"}));
        // Masked to two flags: the save must set IsSaved and clear IsTemporary, while other flags
        // are not judged here.
        EXPECT_EQ(state().getFlags() & (Flag::IsSaved | Flag::IsTemporary), Flag::IsSaved);
        EXPECT_EQ(handler().getProjectName(), bundle.getFileName());
        EXPECT_EQ(juce::File::getCurrentWorkingDirectory(), bundle.getParentDirectory());
        EXPECT_EQ(m_log.contains("Saving Project Bundle"), threaded) << "only the threaded save adds a job";
        EXPECT_TRUE(m_log.contains("Save project. Finished saving project bundle file: "));

        // Replaces the project in memory, so what is checked after the load can come from the
        // bundle alone. The working directory is moved away too, to show that the load sets it.
        ASSERT_TRUE(runThroughMachine(VX::StateMachine::createStateMachineEvent<VxEvent<9>>(), 1));
        m_root.setAsCurrentWorkingDirectory();
        const auto eventsBefore = m_journal->size();
        ASSERT_TRUE(load(bundle, 1));
        EXPECT_THAT(m_journal->eventsSince(eventsBefore), testing::ElementsAre(10, DidFinish))
            << "no groove generation for a first side without used capacity, no new project";

        const auto& project = handler().getProjectData();
        EXPECT_EQ(project.getMetadata().m_project_title.get(), "Night Drive");
        ASSERT_EQ(project.getSideCount(), 2);
        for (int index = 0; index < 2; ++index)
        {
            const auto& track = project.getSideRefConst(index).getTrackRefConst(0);
            const auto audioFile = handler().getProjectFileHandler().getFile(track.getMasterFilePath());
            const auto bySox = AudioTestFiles::samplesBySox(audioFile);
            ASSERT_EQ(track.getMasterAudio().getNumSamples(), 1000 + index);
            ASSERT_EQ(bySox.size(), static_cast<std::size_t>(2 * (1000 + index)));
            // The samples from sox are interleaved, so channel 1 of frame 999 is at 2 * 999 + 1 =
            // 1999. That is the last value of the 1000-frame track and lies in the last frame but
            // one of the other.
            EXPECT_FLOAT_EQ(track.getMasterAudio().getSample(1, 999), bySox[2 * 999 + 1]);
        }
        EXPECT_EQ(state().getFlags(), Flag::IsSaved | Flag::HasTrackData);
        EXPECT_EQ(handler().getProjectName(), bundle.getFileName());
        EXPECT_EQ(juce::File::getCurrentWorkingDirectory(), bundle.getParentDirectory());
    }
}

// An RF64 master whose ds64 chunk of 28 bytes declares table entries it does not hold reads as sox and ffmpeg read
// it: a project saved with such a master opens with its track read whole.
TEST_F(VxProjectProcessingTest, AProjectWhoseMasterIsAnRf64FileDeclaringAnAbsentTableOpens)
{
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    const auto source = m_root.getChildFile("source.wav");
    AudioTestFiles::makeNoise(source, 48000, 2, 16, 1000);
    const auto rf64 = m_root.getChildFile("master.wav");
    // The helper makes assertions of its own, and a fatal one would merely return from the helper;
    // the wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(AudioTestFiles::writeRf64DeclaringAnAbsentTable(source, rf64, 1));
    const auto name = VX::Util::VxUuid::createRandom().toString();
    handler().getProjectFileHandler().addFile(rf64, name);
    handler().getProjectData().getSideRef(0).addTrack(VX::Data::VxTrack(name, "Long Play", 0, 1000));
    const auto bundle = bundleFile("Long Play.quorvin");
    ASSERT_TRUE(save(bundle));

    ASSERT_TRUE(runThroughMachine(VX::StateMachine::createStateMachineEvent<VxEvent<9>>(), 1));
    const auto eventsBefore = m_journal->size();
    ASSERT_TRUE(load(bundle, 1));
    EXPECT_THAT(m_journal->eventsSince(eventsBefore), testing::ElementsAre(10, DidFinish));
    EXPECT_EQ(handler().getProjectName(), bundle.getFileName());
    const auto& side = handler().getProjectData().getSideRefConst(0);
    ASSERT_EQ(side.getTrackCount(), 1);
    const auto& audio = side.getTrackRefConst(0).getMasterAudio();
    const auto bySox = AudioTestFiles::samplesBySox(rf64);
    ASSERT_EQ(bySox.size(), 2000u);
    ASSERT_EQ(audio.getNumSamples(), 1000);
    int mismatches = 0;
    // Compares every sample exactly, with frame 3 of channel 1 at index 7. Counting the
    // differences gives one failure instead of up to 2000.
    for (int frame = 0; frame < 1000; ++frame)
        for (int channel = 0; channel < 2; ++channel)
            mismatches += audio.getSample(channel, frame) != bySox[static_cast<std::size_t>(2 * frame + channel)];
    EXPECT_EQ(mismatches, 0);
}

// Covers a file that does not exist, one that is no zip archive, and a valid archive without
// data.json. Each has to end in the same state, whatever project was open before.
TEST_F(VxProjectProcessingTest, BundlesThatCannotBeLoadedLeaveANewEmptyTemporaryProject)
{
    const auto notZip = bundleFile("notes.quorvin");
    notZip.replaceWithText("not a zip archive");
    // The inner scope closes the stream before the load, so the archive is complete on disk by
    // then.
    const auto withoutData = bundleFile("without data.quorvin");
    {
        juce::ZipFile::Builder builder;
        const auto settings = m_root.getChildFile("settings.json");
        settings.replaceWithText("{}");
        builder.addFile(settings, 0, "settings.json");
        juce::FileOutputStream stream(withoutData);
        ASSERT_TRUE(builder.writeToStream(stream, nullptr));
    }
    const juce::File bundles[] = {bundleFile("missing.quorvin"), notZip, withoutData};
    for (const auto& bundle : bundles)
    {
        SCOPED_TRACE(bundle.getFileName().toStdString());
        // Gives the project tracks, a second side and the HasTrackData flag, so that the checks
        // below would notice anything left over from it.
        fillProject("Before");
        state().addFlag(Flag::HasTrackData);
        const auto eventsBefore = m_journal->size();
        ASSERT_TRUE(load(bundle, 2));
        // The failed load (10) finishes, then the machine starts a new project (9), which finishes
        // as well. This is why load() waits for two finishes.
        EXPECT_THAT(m_journal->eventsSince(eventsBefore), testing::ElementsAre(10, DidFinish, 9, DidFinish));
        EXPECT_EQ(handler().getNumSides(), 1);
        EXPECT_EQ(handler().getProjectData().getSideRefConst(0).getTrackCount(), 0);
        EXPECT_EQ(handler().getProjectName(), "");
        EXPECT_TRUE(handler().getProjectFileHandler().getWorkingDirectory().isDirectory());
        EXPECT_EQ(state().getFlags(), Flag::IsSaved | Flag::IsTemporary);
    }
    EXPECT_TRUE(m_log.contains("Error occurred."));
}

// The used capacity is set by hand on a side without tracks, so it is this value in the bundle
// that calls for the groove. 0.25 is exact in binary, which allows the comparison for equality at
// the end.
TEST_F(VxProjectProcessingTest, AFirstSideWithUsedCapacityIsGroovedAgainRightAfterTheLoad)
{
    handler().getProjectData().getSideRef(0).getMetadata().m_used_capacity.set(
        0.25, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    const auto bundle = bundleFile("Grooved.quorvin");
    ASSERT_TRUE(save(bundle));

    ASSERT_TRUE(runThroughMachine(VX::StateMachine::createStateMachineEvent<VxEvent<9>>(), 1));
    const auto eventsBefore = m_journal->size();
    ASSERT_TRUE(load(bundle, 1));
    // load() returns after the first finish, and the event for the groove may come later, so the
    // third entry is awaited separately. settled() then waits until the machine is idle again.
    ASSERT_TRUE(pumpUntil([&] { return m_journal->eventsSince(eventsBefore).size() >= 3; }) && settled())
        << testing::PrintToString(m_journal->eventsSince(eventsBefore));

    const auto entries = m_journal->entries();
    const auto events = m_journal->eventsSince(eventsBefore);
    ASSERT_GE(events.size(), 3u);
    EXPECT_THAT(std::vector<int>(events.begin(), events.begin() + 3), testing::ElementsAre(10, DidFinish, 15));
    // Counted from eventsBefore, entry 0 is the load, entry 1 its finish and entry 2 the groove
    // event, whose source tells that the load asked for it.
    const auto* generate = dynamic_cast<VxEventGenerateGroove*>(entries[eventsBefore + 2].eventObject.get());
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(generate->getSource(), VxEventGenerateGroove::SourceOfGenerateGroove::LoadProject);
    EXPECT_EQ(handler().getProjectData().getSideRefConst(0).getMetadata().m_used_capacity.get(), 0.25);
}

namespace
{
// Lays the side out as groove processing does, with the project's settings but without the safety groove: a
// short side then ends before the program area begins and uses none of it.
void layOutBeforeTheProgramArea(VX::Data::VxSide& side, const VX::Data::VxProjectSettings& projectSettings)
{
    // Works on a copy, so switching off the safety groove does not reach the project's settings,
    // which are saved with the bundle.
    VX::Data::VxProjectSettings settings;
    settings.assign(projectSettings, VX::Data::SettingsChangeOrigin::Unknown);
    settings.m_layout.m_groove.m_safety_groove.set(false, Ostrel::Typewrapper::NotificationOptions::None,
                                                    Ostrel::Typewrapper::ChangeOrigin::Setter);
    // The layout works on the audio of the tracks, so their master files are read before the side
    // is handed to it.
    for (auto& track : side.getTracks())
        track.readMasterFile();
    const auto layoutSettings =
        VX::SignalProcessing::makeGrooveLayoutSettings(settings, VX::Lifecycle::getProjectSampleRate());
    const auto layoutSide = VX::SignalProcessing::makeGrooveLayoutSide(side);
    VX::SignalProcessing::VxGrooveLayout layout(*VX::SignalProcessing::grooveLayoutModelFor(settings.m_layout.m_lathe),
                                                layoutSettings, layoutSide, side.getGrooveBuffer());
    VX::ThreadPool::VxJobControlObject control(nullptr, VX::Util::VxUuid::createRandom(),
                                               VX::ThreadPool::GrooveProcessing);
    layout.createLayout(control);
    // The layout has filled the side's groove buffer; the capacity is stored separately, as the
    // saved metadata carries it.
    side.getMetadata().m_used_capacity.assign(layout.getUsedCapacity());
}
} // namespace

// A project is grooved again right after its load when any of its sides held a groove as it was saved, also a side
// whose groove uses none of the program area, and also when only a later side was grooved.
TEST_F(VxProjectProcessingTest, AProjectSavedWithAGrooveIsGroovedAgainRightAfterTheLoad)
{
    struct Case
    {
        const char* what;
        int groovedSide; // -1: none
        bool grooved;
    };
    const Case cases[] = {
        {"a side of no program area", 0, true},
        {"the second side only", 1, true},
        {"no side", -1, false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        ASSERT_TRUE(runThroughMachine(VX::StateMachine::createStateMachineEvent<VxEvent<9>>(), 1));
        fillProject("Short");
        if (testCase.groovedSide >= 0)
        {
            auto& side = handler().getProjectData().getSideRef(testCase.groovedSide);
            layOutBeforeTheProgramArea(side, handler().getProjectSettings());
            // Both conditions are needed for the case to mean anything: there is a groove, yet the
            // used capacity is 0. The load therefore cannot go by the capacity and has to
            // recognise the groove otherwise.
            ASSERT_GT(side.getGrooveBuffer().getNumSamples(), 0);
            ASSERT_EQ(side.getMetadata().m_used_capacity.get(), 0.0);
        }
        // The number is the grooved side plus one, so the bundles are "Short 1", "Short 2" and,
        // for the case without a groove, "Short 0".
        const auto bundle = bundleFile(juce::String("Short ") + juce::String(testCase.groovedSide + 1) + ".quorvin");
        ASSERT_TRUE(save(bundle));

        ASSERT_TRUE(runThroughMachine(VX::StateMachine::createStateMachineEvent<VxEvent<9>>(), 1));
        const auto eventsBefore = m_journal->size();
        ASSERT_TRUE(load(bundle, 1));
        if (!testCase.grooved)
        {
            // Without a groove the list must match in full: a load and its finish, with no event
            // 15 behind them.
            EXPECT_THAT(m_journal->eventsSince(eventsBefore), testing::ElementsAre(10, DidFinish));
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return m_journal->eventsSince(eventsBefore).size() >= 3; }) && settled())
            << testing::PrintToString(m_journal->eventsSince(eventsBefore));
        const auto events = m_journal->eventsSince(eventsBefore);
        EXPECT_THAT(std::vector<int>(events.begin(), events.begin() + 3), testing::ElementsAre(10, DidFinish, 15));
        const auto* generate =
            dynamic_cast<VxEventGenerateGroove*>(m_journal->entries()[eventsBefore + 2].eventObject.get());
        ASSERT_NE(generate, nullptr);
        EXPECT_EQ(generate->getSource(), VxEventGenerateGroove::SourceOfGenerateGroove::LoadProject);
        ASSERT_TRUE(settled());
    }
}

// A good bundle is saved first, and its bytes and folder are noted. The later saves fail, and
// nothing that the good one established may change.
TEST_F(VxProjectProcessingTest, ASaveThatCannotBeWrittenKeepsTheOldBundleAndTheFlags)
{
    fillProject("Kept");
    const auto bundle = bundleFile("Kept.quorvin");
    ASSERT_TRUE(save(bundle));
    const auto savedBytes = AudioTestFiles::bytesOf(bundle);
    const auto savedDirectory = juce::File::getCurrentWorkingDirectory();

    for (const bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "saved in a job" : "saved on the state-machine thread");
        setSaveInBackground(threaded);
        // The project now differs from the bundle, so if the old file were written again its bytes
        // would differ too.
        handler().getProjectData().getMetadata().m_project_title.set(
            "Changed", Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
        // Sets both flags to the opposite of what a successful save leaves, so a failed save that
        // touched either of them is noticed.
        state().removeFlag(Flag::IsSaved);
        state().addFlag(Flag::IsTemporary);
        const auto flagsBefore = state().getFlags();
        // The parent folder does not exist, so the file cannot be created there; the check below
        // also makes sure that no such file appears.
        const auto target = m_root.getChildFile("missing folder").getChildFile("Kept.quorvin");

        bool signalled = false;
        ASSERT_TRUE(save(target, &signalled)) << "the failed save ends with ProjectProcessingDidFinish";
        // The promise has to be signalled on failure too, or whoever waits for the save to end
        // would wait on.
        EXPECT_TRUE(signalled);
        EXPECT_FALSE(target.exists());
        EXPECT_EQ(state().getFlags(), flagsBefore) << "the project in memory is still not the one on disk";
        EXPECT_EQ(handler().getProjectName(), bundle.getFileName());
        EXPECT_EQ(AudioTestFiles::bytesOf(bundle), savedBytes);
        EXPECT_EQ(juce::File::getCurrentWorkingDirectory(), savedDirectory);
    }
}
