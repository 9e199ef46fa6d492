/*
 * Drives the project handler through the real state machine, as the application does: a test posts
 * an event, pumps the message loop until the follow-up event has been seen and the machine is back
 * in DiscLayout, then inspects the sides, flags, files and log. The fixture creates the components
 * in dependency order and gives them a temporary folder for master files. Track and side edits are
 * checked as compact strings such as "A:a1|B:b1". Groove generation and clearing run as thread
 * pool jobs, which some tests hold back in order to cancel them at a known point. Listeners record
 * the posted events, so the tests can also prove that a run ended exactly once.
 */
#include "Support/AnsweringPresetHandler.h"
#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/VxComponent_ProjectHandler.h"
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Components/ProjectHandling/VxProjectHandler.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifierTestHook.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxIProgressConsumer.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/FileHandlers/RiffChunks.h"
#include "Infrastructure/Threading/VxNoModalLock.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Support/PumpMessages.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Utilities/VxUuid.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Flag = VX::ProjectHandling::VxProjectStateFlag;
using EventId = StateMachineClient::EventId;
using StateId = StateMachineClient::StateId;
using testing::ElementsAre;
using testing::ElementsAreArray;
using VX::ProjectHandling::VxProjectHandler;

namespace
{
// Every state-machine event posted, in order, as the machine receives them (a cancel of adding files arrives
// on the state-machine thread).
class PostedEvents : public VxMessageListener<PostedEvents>
{
public:
    PostedEvents() { VxMessageHandler::registerMessageCallback(this, &PostedEvents::onEvent); }
    void onEvent(VxMessageStateMachineEvent& message)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ids.push_back(static_cast<EventId>(message.getPayload().m_event->getId()));
    }
    // Returns a copy taken under the lock, so a test can search or compare the list while another
    // thread adds to it.
    std::vector<EventId> ids()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }
    bool contains(EventId id)
    {
        // Goes through ids() without taking the lock here. The mutex is not recursive, so holding
        // it across that call would block the thread on itself.
        const auto seen = ids();
        return std::find(seen.begin(), seen.end(), id) != seen.end();
    }
    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ids.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<EventId> m_ids;
};

// The progress values one job group reports.
class ProgressRecorder : public VX::ThreadPool::VxIProgressConsumer
{
public:
    void start(VX::ThreadPool::VxJobGroupId) override {}
    void progressUpdate(double percent, const juce::String&) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Keeps a value only if it differs from the one before: 10, 10, 20 is stored as 10, 20.
        // Repeated reports of the same progress therefore do not matter to a test, while a step
        // back would still show.
        if (m_values.empty() || m_values.back() != percent)
            m_values.push_back(percent);
    }
    void stop() override {}
    std::vector<double> values()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_values;
    }

private:
    std::mutex m_mutex;
    std::vector<double> m_values;
};

// The components the project handler needs, the real state machine in DiscLayout bound to the handler, and
// a working folder for the tracks' master files. Events go to the machine as the application posts them.
class TrackAndGrooveProcessingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This only picks an unused name. The folder itself comes into being with the next line,
        // which creates the missing parents along with "runtime".
        m_root = juce::File::createTempFile("track-processing");
        ASSERT_TRUE(m_root.getChildFile("runtime").createDirectory());
        // Set before any component is created and put back after the last is destroyed, so the
        // components see the temporary folder throughout their lives.
        m_runtime_folder.emplace("XDG_RUNTIME_DIR", m_root.getChildFile("runtime").getFullPathName().toRawUTF8());
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        m_state_machine.create();
        m_thread_pool.create();
        m_project_state.create();
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_presets);
        m_project_handler.create();
        // Its constructor registers with the message handler, so it can exist only while that
        // component does. The optional lets SetUp and TearDown choose the moment.
        m_posted.emplace();
        handler().getProjectFileHandler().createWorkingDirectory();
        machine().setInitialState();
        // Lets the jobs of the StandAlone group finish first, so that a test starts with that
        // group empty.
        ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return !pool().hasJobGroup(VX::ThreadPool::StandAlone); }));
    }

    void TearDown() override
    {
        // Pumps until the machine's event counter has settled, because an event still under way
        // would otherwise meet components that are already being destroyed.
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return !machine().compareEventCounter(false); }));
        m_posted.reset();
        // From here on the order is that of SetUp reversed, so a component is destroyed before
        // those created ahead of it.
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
        // The sample rate is set through a free function and belongs to none of the components
        // destroyed above. Left set, it would carry over into the next test.
        VX::Lifecycle::clearProjectSampleRate();
        m_runtime_folder.reset();
        m_root.deleteRecursively();
    }

    static VxProjectHandler& handler()
    {
        // Casting a reference throws std::bad_cast if another class is registered under the
        // interface, so a wrong setup fails here and not at some later use of a null pointer.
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
    static VX::ThreadPool::VxIThreadPool& pool()
    {
        return *InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
    }
    static VX::Data::VxProjectData& data() { return handler().getProjectData(); }

    // Posts the event and runs the message loop until the machine has posted the follow-up and is back in
    // DiscLayout with nothing outstanding.
    void send(std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> event, EventId followUp)
    {
        // A follow-up left from the previous event would satisfy the wait below at once.
        m_posted->clear();
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageStateMachineEvent>(std::move(event)));
        // All three conditions are needed. The machine is in DiscLayout before the event arrives
        // too, so the state alone proves nothing. Seeing the follow-up shows that it was posted,
        // but not that the machine has finished with it. A timeout is reported with the name of
        // the awaited event, and the test goes on.
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil(
            [&] {
                return m_posted->contains(followUp) && !machine().compareEventCounter(true) &&
                       machine().getCurrentState() == StateId::DiscLayout;
            },
            std::chrono::seconds(60)))
            << machine().getEventName(followUp);
    }

    // Sides with the named tracks (their master files exist in the working folder), labelled by position.
    void makeSides(const std::vector<std::vector<std::string>>& sides)
    {
        // Clearing leaves one side, so the loop starts at 1 and adds one side fewer than were
        // asked for. A single empty list gives a project with just an empty side A.
        data().clear();
        for (std::size_t side = 1; side < sides.size(); ++side)
            data().addSide();
        for (std::size_t side = 0; side < sides.size(); ++side)
            for (const auto& name : sides[side])
                addTrack(static_cast<int>(side), name);
    }

    void addTrack(int side, const std::string& name, int samples = 10)
    {
        // The file holds plain text and not samples. That is enough where only its presence
        // counts, and the sample count is merely what the track claims. The name serves as file
        // name and title alike.
        handler().getProjectFileHandler().getWorkingDirectory().getChildFile(name).replaceWithText("audio");
        data().getSideRef(side).addTrack(VX::Data::VxTrack(name, name, 0, samples));
    }

    // "A:a1,a2|B:b1"
    static std::string describeSides()
    {
        // A side without tracks still contributes its label and colon, so "A:a1|B:" with an empty
        // second side cannot be confused with "A:a1".
        std::string text;
        for (const auto& side : data().getSides())
        {
            text += (text.empty() ? "" : "|") + side.getLabel().toStdString() + ":";
            for (std::size_t track = 0; track < side.getTracks().size(); ++track)
                text += (track == 0 ? "" : ",") + side.getTracks()[track].getMasterFilePath().toStdString();
        }
        return text;
    }

    // Sides of tracks with audio, named by title: "Mark1" to "Mark3" play the thirds of one master file, as the
    // tracks of a file's cue points do; every other title plays a file of its own.
    void makeAudioSides(const std::vector<std::vector<std::string>>& sides)
    {
        // An assertion in a helper leaves only the helper. The caller carries on and its own
        // checks then fail.
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        data().clear();
        for (std::size_t side = 1; side < sides.size(); ++side)
            data().addSide();
        const auto marks = m_root.getChildFile("marks.wav");
        // The source for the marks is made once per test and reused. Its 3000 samples divide into
        // three tracks of 1000.
        if (!marks.existsAsFile())
            AudioTestFiles::makeNoise(marks, 44100, 2, 16, 3000);
        // The master gets a fresh identifier on each call, so a case does not share a master file
        // with the case before it.
        const auto marksMaster = VX::Util::VxUuid::createRandom().toString();
        handler().getProjectFileHandler().addFile(marks, marksMaster);
        m_audio.clear();
        // Raised by 0.1 before each separate file is made, so the first gets 0.3 and the second
        // 0.4. The files thus differ from one another and swapped audio can be noticed.
        float volume = 0.2f;
        for (std::size_t side = 0; side < sides.size(); ++side)
            for (const auto& title : sides[side])
            {
                std::optional<VX::Data::VxTrack> track;
                // The digit in the title selects the third: "Mark2" starts at 1000 * (2 - 1) =
                // 1000 and runs for 1000 samples. Three such tracks name the same master file,
                // which is what the removal tests depend on.
                if (title.rfind("Mark", 0) == 0)
                    track.emplace(marksMaster, title, 1000 * (std::stoi(title.substr(4)) - 1), 1000);
                else
                {
                    const auto source = m_root.getChildFile(title + ".wav");
                    volume += 0.1f;
                    AudioTestFiles::makeNoise(source, 44100, 2, 16, 800, {}, juce::String(volume).toRawUTF8());
                    const auto master = VX::Util::VxUuid::createRandom().toString();
                    handler().getProjectFileHandler().addFile(source, master);
                    track.emplace(master, title, 0, 800);
                }
                track->readMasterFile();
                // Keeps a copy of the samples under the title as the reference for
                // playsItsOwnAudio. It has to be taken before the next line moves the track away,
                // and titles must be unique within one call.
                m_audio[title] = track->getMasterAudio();
                data().getSideRef(static_cast<int>(side)).addTrack(std::move(*track));
            }
    }

    // "A:Mark1,Mark2|B:b1"
    static std::string describeTitles()
    {
        std::string text;
        for (const auto& side : data().getSides())
        {
            text += (text.empty() ? "" : "|") + side.getLabel().toStdString() + ":";
            for (std::size_t track = 0; track < side.getTracks().size(); ++track)
                text += (track == 0 ? "" : ",") + side.getTracks()[track].getTitle().toStdString();
        }
        return text;
    }

    // Looks the reference up by title and compares sample by sample without tolerance. An unknown
    // title or an empty buffer counts as a failure; otherwise a track that lost its audio could
    // pass against an equally empty reference. Two channels are compared, as the generated files
    // have two.
    bool playsItsOwnAudio(const VX::Data::VxTrack& track) const
    {
        const auto expected = m_audio.find(track.getTitle().toStdString());
        if (expected == m_audio.end())
            return false;
        const auto& audio = track.getMasterAudio();
        if (audio.getNumSamples() != expected->second.getNumSamples() || audio.getNumSamples() == 0)
            return false;
        for (int channel = 0; channel < 2; ++channel)
            for (int sample = 0; sample < audio.getNumSamples(); ++sample)
                if (audio.getSample(channel, sample) != expected->second.getSample(channel, sample))
                    return false;
        return true;
    }

    // Saves the project as the bundle, starts a new project and opens the bundle again.
    void saveAndReopen(const juce::File& bundle)
    {
        using VX::Threading::SynchronizationId;
        send(VX::StateMachine::createStateMachineEvent<VxEventSaveProject>(bundle, SynchronizationId::SaveProject),
             EventId::ProjectProcessingDidFinish);
        ASSERT_TRUE(bundle.existsAsFile());
        send(VX::StateMachine::createStateMachineEvent<VxEvent<9>>(), EventId::ProjectProcessingDidFinish);
        // The project has to be empty at this point, so that whatever is found after loading can
        // have come only from the bundle.
        ASSERT_TRUE(data().hasNoTracks());
        send(VX::StateMachine::createStateMachineEvent<VxEventLoadProject>(bundle, SynchronizationId::LoadProject),
             EventId::ProjectProcessingDidFinish);
    }

    // Declared first and so destroyed last, after the components and listeners that depend on the
    // message loop.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ScopedItemGroupHandler m_groups;
    juce::File m_root;
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_runtime_folder;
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
    std::optional<PostedEvents> m_posted;
    std::map<std::string, juce::AudioBuffer<float>> m_audio;
};

using Event = std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>;

// The sides and single tracks of one removal travel in one event: removeSides({1}, {{0, 0}}) asks
// for side B and the first track of A. Indices refer to the project as it is when the event
// arrives, not after part of it has been carried out.
Event removeSides(std::initializer_list<int> sides, std::initializer_list<VxSideTrackIndex> tracks = {})
{
    return std::make_shared<VxEventRemoveSides>(juce::Array<int>(sides), VxSideTrackIndexList(tracks));
}

Event removeTracks(std::initializer_list<VxSideTrackIndex> tracks)
{
    return std::make_shared<VxEventRemoveTracks>(VxSideTrackIndexList(tracks));
}

// The position is the place in the target side where the tracks go in. Moving {2, 0} to side 0 at
// position 1 turns "A:a1|B:b1|C:c1" into "A:a1,c1|B:b1".
Event moveTracks(std::initializer_list<VxSideTrackIndex> tracks, int side, int position)
{
    return std::make_shared<VxEventMoveTracks>(VxSideTrackIndexList(tracks), side, position);
}
} // namespace

TEST_F(TrackAndGrooveProcessingTest, SideAndTrackEventsLeaveTheSidesLabelsAndCurrentSideAUserExpects)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::string>> sides;
        int currentSide;
        Event event;
        std::string sidesAfter;
        int currentSideAfter;
    };
    // Labels follow position, so removing A from a1, b1, c1 gives "A:b1|B:c1". The current index
    // stays if a side still has that number and otherwise becomes the last one: with C current and
    // removed, 2 becomes 1. A side emptied by a removal or a move disappears, and when no track is
    // left a single side A remains. Requests that cannot be met, such as a fifth side or a missing
    // target, change nothing, while a position past the end appends.
    const Case cases[] = {
        {"a side more, up to the maximum", {{"a1"}, {}}, 0, std::make_shared<VxEvent<3>>(), "A:a1|B:|C:", 0},
        {"no side beyond the maximum", {{"a1"}, {}, {}, {}}, 0, std::make_shared<VxEvent<3>>(), "A:a1|B:|C:|D:", 0},
        {"all four sides from the last: the first stays, emptied", {{"a1"}, {"b1"}, {"c1"}, {"d1"}}, 3,
         removeSides({3, 2, 1, 0}), "A:", 0},
        {"all four sides in any order", {{"a1"}, {"b1"}, {"c1"}, {"d1"}}, 3, removeSides({0, 1, 2, 3}), "A:", 0},
        {"the only side keeps its place", {{"a1", "a2"}}, 0, removeSides({0}), "A:", 0},
        {"the first of three: relabelled, current index kept", {{"a1"}, {"b1"}, {"c1"}}, 1, removeSides({0}),
         "A:b1|B:c1", 1},
        {"the current last side: the side before becomes current", {{"a1"}, {"b1"}, {"c1"}}, 2, removeSides({2}),
         "A:a1|B:b1", 1},
        {"the first two, asked lowest first", {{"a1"}, {"b1"}, {"c1"}}, 0, removeSides({0, 1}), "A:c1", 0},
        {"a side index past the last and a repeated one", {{"a1"}, {"b1"}}, 0, removeSides({2, -1, 1, 1}), "A:a1",
         0},
        {"empty sides only: one new side", {{"a1"}, {}, {}}, 2, removeSides({0}), "A:", 0},
        {"a track of A and side B: C stays, relabelled", {{"a1", "a2"}, {"b1"}, {"c1"}}, 2, removeSides({1}, {{0, 0}}),
         "A:a2|B:c1", 1},
        {"the last track of side B removes B", {{"a1"}, {"b1"}}, 1, removeTracks({{1, 0}}), "A:a1", 0},
        {"every track: one new empty side", {{"a1"}, {"b1", "b2"}}, 1, removeTracks({{0, 0}, {1, 0}, {1, 1}}), "A:",
         0},
        {"the only track of side C to A removes C", {{"a1"}, {"b1"}, {"c1"}}, 2, moveTracks({{2, 0}}, 0, 1),
         "A:a1,c1|B:b1", 1},
        {"tracks of B and C to A remove both", {{"a1"}, {"b1"}, {"c1"}}, 0, moveTracks({{1, 0}, {2, 0}}, 0, 0),
         "A:b1,c1,a1", 0},
        {"within its own side", {{"a1", "a2", "a3"}, {"b1"}}, 0, moveTracks({{0, 0}}, 0, 3), "A:a2,a3,a1|B:b1", 0},
        {"to a side that does not exist", {{"a1"}, {"b1"}}, 0, moveTracks({{0, 0}}, 2, 0), "A:a1|B:b1", 0},
        {"to a position past the end", {{"a1"}, {"b1"}}, 0, moveTracks({{0, 0}}, 1, 9), "A:b1,a1", 0},
    };
    for (const auto& testCase : cases)
    {
        makeSides(testCase.sides);
        // Set after the sides exist, so that the index names one of this case's sides.
        handler().setCurrentSideIndex(testCase.currentSide);
        send(testCase.event, EventId::TracksProcessingDidFinish);
        EXPECT_EQ(describeSides(), testCase.sidesAfter) << testCase.name;
        EXPECT_EQ(handler().getCurrentSideIndex(), testCase.currentSideAfter) << testCase.name;
        // The expected first entry is chosen by the event's number: 3 adds a side, 4 removes
        // sides, 5 removes tracks and anything else is a move. Comparing the full list also shows
        // that a refused request still ends with one finish event and nothing more.
        EXPECT_THAT(m_posted->ids(), ElementsAre(testCase.event->getId() == 3   ? EventId::AddSide
                                               : testCase.event->getId() == 4 ? EventId::RemoveSides
                                               : testCase.event->getId() == 5 ? EventId::RemoveTracks
                                                                              : EventId::MoveTracks,
                                               EventId::TracksProcessingDidFinish))
            << testCase.name;
    }
}

TEST_F(TrackAndGrooveProcessingTest, RemovedAndMovedTracksAreTheOnesNamedHoweverThePairsAreSent)
{
    struct Case
    {
        const char* name;
        std::vector<VxSideTrackIndex> pairs;
        std::string sidesAfter;
    };
    // Removing by position shifts later tracks down. If 5 went first, t9 would sit at index 8 and
    // the pair {0, 9} would name nothing; either order must take t5 and t9. A pair sent twice must
    // not take the neighbour that moved into its place. Pairs outside the project are skipped
    // while the valid {0, 1} beside them still works.
    const Case cases[] = {
        {"lower track first", {{0, 5}, {0, 9}}, "A:t0,t1,t2,t3,t4,t6,t7,t8|B:b0"},
        {"higher track first", {{0, 9}, {0, 5}}, "A:t0,t1,t2,t3,t4,t6,t7,t8|B:b0"},
        {"a pair twice", {{0, 2}, {0, 2}, {0, 7}}, "A:t0,t1,t3,t4,t5,t6,t8,t9|B:b0"},
        {"pairs naming no track", {{0, 42}, {3, 0}, {-1, 0}, {0, -1}, {0, 1}}, "A:t0,t2,t3,t4,t5,t6,t7,t8,t9|B:b0"},
        {"both sides, ascending", {{0, 0}, {1, 0}, {0, 1}}, "A:t2,t3,t4,t5,t6,t7,t8,t9"},
    };
    const auto folder = handler().getProjectFileHandler().getWorkingDirectory();
    for (const auto& testCase : cases)
    {
        // Built anew for each case, which also writes back the master files that the previous
        // removal deleted.
        makeSides({{"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}, {"b0"}});
        send(std::make_shared<VxEventRemoveTracks>(
                 VxSideTrackIndexList(testCase.pairs.data(), static_cast<int>(testCase.pairs.size()))),
             EventId::TracksProcessingDidFinish);
        EXPECT_EQ(describeSides(), testCase.sidesAfter) << testCase.name;
        for (const auto& side : data().getSides())
            for (const auto& track : side.getTracks())
                EXPECT_TRUE(folder.getChildFile(track.getMasterFilePath()).existsAsFile()) << testCase.name;
    }
    // This relies on the last case in the table, which removes t0. A case added after it would
    // create the file again and would have to remove t0 as well.
    EXPECT_FALSE(folder.getChildFile("t0").exists()) << "a removed track's master file goes with it";

    makeSides({{"a1", "a2"}, {"b1", "b2"}});
    m_log.clear();
    // The first pair appears twice and the third names no track, so just b1 moves. The log line
    // checked below lists that single pair and the target.
    send(moveTracks({{1, 0}, {1, 0}, {1, 7}}, 0, 2), EventId::TracksProcessingDidFinish);
    EXPECT_EQ(describeSides(), "A:a1,a2,b1|B:b2");
    EXPECT_TRUE(m_log.contains("handleEventMoveTracks. Side/Track:1/0 -> 0/2"));
}

TEST_F(TrackAndGrooveProcessingTest, AChangeThatFailsStillLeavesTracksProcessing)
{
    // A master file named outside the working folder is refused when the track goes; the outside file stays.
    const auto outside = handler().getProjectFileHandler().getWorkingDirectory().getSiblingFile("x");
    ASSERT_TRUE(outside.replaceWithText("not ours"));
    makeSides({{"a1"}});
    // The path leads from the working folder to the sibling file written above, so the removal has
    // to reject it.
    data().getSideRef(0).addTrack(VX::Data::VxTrack("../x", "x", 0, 10));

    send(removeTracks({{0, 1}}), EventId::TracksProcessingDidFinish);
    EXPECT_TRUE(outside.existsAsFile());
    EXPECT_EQ(machine().getCurrentState(), StateId::DiscLayout);

    // The first side is still there and this event adds another, which makes two. A machine stuck
    // in track processing would not get this far.
    send(std::make_shared<VxEvent<3>>(), EventId::TracksProcessingDidFinish);
    EXPECT_EQ(data().getSideCount(), 2) << "the machine takes the next event";
}

// Every way of removing tracks or sides, after moves that leave tracks of one master file on two sides, ends in a
// project that saves and opens again with each remaining track's audio.
TEST_F(TrackAndGrooveProcessingTest, RemovalsKeepEveryMasterFileThatARemainingTrackPlays)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::string>> sides;
        // Sent one after the other before the removal. The indices of a later move refer to the
        // layout that the earlier one left.
        std::vector<Event> moves;
        Event removal;
        std::string afterRemoval;
    };
    // Three tracks share one master file, with a track of another file on the other side. Moving
    // one of the three spreads that file over both sides.
    const std::vector<std::vector<std::string>> marksOnA{{"Mark1", "Mark2", "Mark3"}, {"b1"}};
    const std::vector<std::vector<std::string>> marksOnB{{"a1"}, {"Mark1", "Mark2", "Mark3"}};
    // In the first case Mark3 goes to B, giving "A:Mark1,Mark2|B:b1,Mark3". Removing both tracks
    // of A drops that side and B becomes A, yet the shared file must stay because Mark3 plays it.
    // In the case with moves both ways b1 then goes to the front of A, giving
    // "A:b1,Mark1,Mark2|B:Mark3", so removing tracks 1 and 2 leaves "A:b1|B:Mark3".
    const Case cases[] = {
        {"several tracks of A after Mark3 went to B", marksOnA, {moveTracks({{0, 2}}, 1, 1)},
         removeTracks({{0, 0}, {0, 1}}), "A:b1,Mark3"},
        {"Mark3 from side B", marksOnA, {moveTracks({{0, 2}}, 1, 1)}, removeTracks({{1, 1}}), "A:Mark1,Mark2|B:b1"},
        {"side A's row", marksOnA, {moveTracks({{0, 2}}, 1, 1)}, removeSides({0}), "A:b1,Mark3"},
        {"side B's row", marksOnA, {moveTracks({{0, 2}}, 1, 1)}, removeSides({1}), "A:Mark1,Mark2"},
        {"every track", marksOnA, {moveTracks({{0, 2}}, 1, 1)}, removeTracks({{0, 0}, {0, 1}, {1, 0}, {1, 1}}),
         "A:"},
        {"side B after Mark1 went to A", marksOnB, {moveTracks({{1, 0}}, 0, 1)}, removeSides({1}), "A:a1,Mark1"},
        {"Mark1 from side A", marksOnB, {moveTracks({{1, 0}}, 0, 1)}, removeTracks({{0, 1}}), "A:a1|B:Mark2,Mark3"},
        {"a track of A and side B's row", marksOnB, {moveTracks({{1, 0}}, 0, 1)}, removeSides({1}, {{0, 0}}),
         "A:Mark1"},
        {"moves both ways, then two tracks", marksOnA, {moveTracks({{0, 2}}, 1, 1), moveTracks({{1, 0}}, 0, 0)},
         removeTracks({{0, 1}, {0, 2}}), "A:b1|B:Mark3"},
        {"A's only track and side B's row: side C stays", {{"a1"}, {"b1"}, {"c1"}}, {}, removeSides({1}, {{0, 0}}),
         "A:c1"},
        {"the tracks left on A and side B's row, Mark3 on C", {{"Mark1", "Mark2", "Mark3"}, {"b1"}, {"c1"}},
         {moveTracks({{0, 2}}, 2, 1)}, removeSides({1}, {{0, 0}, {0, 1}}), "A:c1,Mark3"},
    };
    int number = 0;
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        makeAudioSides(testCase.sides);
        for (const auto& move : testCase.moves)
            send(move, EventId::TracksProcessingDidFinish);
        // Limits the following check to the removal itself.
        m_log.clear();
        send(testCase.removal, EventId::TracksProcessingDidFinish);
        EXPECT_EQ(describeTitles(), testCase.afterRemoval);
        // Two removed tracks may name the same master file. A second attempt to delete it would
        // find nothing and log this code.
        EXPECT_FALSE(m_log.contains("ErrorCode::File::NotFound"));

        // The running number gives each case its own bundle, so none can be opened in place of
        // another's.
        saveAndReopen(m_root.getChildFile("removal " + juce::String(++number) + ".quorvin"));
        EXPECT_EQ(describeTitles(), testCase.afterRemoval) << "reopened";
        for (const auto& side : data().getSides())
            for (const auto& track : side.getTracks())
                EXPECT_TRUE(playsItsOwnAudio(track)) << track.getTitle();
    }
}

// A master file already gone from the working folder (a temporary-file cleaner, an earlier fault) has nothing
// left to delete: its track goes like any other, and so does every other track of the same removal.
TEST_F(TrackAndGrooveProcessingTest, ATrackWhoseMasterFileIsGoneIsRemovedWithTheRestOfItsRemoval)
{
    const auto folder = handler().getProjectFileHandler().getWorkingDirectory();
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::string>> sides;
        const char* gone;
        Event removal;
        std::string after;
    };
    const Case cases[] = {
        {"the only track", {{"x"}}, "x", removeTracks({{0, 0}}), "A:"},
        {"first of several", {{"x", "y"}, {"z"}}, "x", removeTracks({{0, 0}, {0, 1}, {1, 0}}), "A:"},
        {"in a side removed", {{"x"}, {"y", "z"}}, "z", removeSides({1}), "A:x"},
        {"with a side", {{"x", "y"}, {"z"}, {"w"}}, "y", removeSides({2}, {{0, 1}}), "A:x|B:z"},
    };
    for (const auto& testCase : cases)
    {
        makeSides(testCase.sides);
        // Taken away behind the handler's back, after the track exists and before the removal is
        // sent.
        ASSERT_TRUE(folder.getChildFile(testCase.gone).deleteFile());
        m_log.clear();
        send(testCase.removal, EventId::TracksProcessingDidFinish);
        EXPECT_EQ(describeSides(), testCase.after) << testCase.name;
        EXPECT_FALSE(m_log.contains("ErrorCode::File::NotFound")) << testCase.name;
        for (const auto& side : data().getSides())
            for (const auto& track : side.getTracks())
                EXPECT_TRUE(folder.getChildFile(track.getMasterFilePath()).existsAsFile()) << testCase.name;
        // Checked in both directions over all names of the table: a file exists exactly if a
        // remaining track plays it. This finds a leftover file as well as one deleted too early.
        for (const auto* name : {"x", "y", "z", "w"})
            EXPECT_EQ(folder.getChildFile(name).existsAsFile(), data().isMasterFilePlayed(name))
                << testCase.name << ": " << name;
    }
}

TEST_F(TrackAndGrooveProcessingTest, AMoveThatWouldOverfillItsTargetSideIsRefusedWithAMessage)
{
    makeSides({{}, {"b1"}});
    // The side is 5 samples short of the largest int and b1 has 10, so the sum would be 5 beyond
    // what an int can hold. The text file behind the track makes no difference, because only the
    // claimed length enters the sum.
    addTrack(0, "long", std::numeric_limits<int>::max() - 5);
    m_log.clear();
    send(moveTracks({{1, 0}}, 0, 0), EventId::TracksProcessingDidFinish);
    EXPECT_EQ(describeSides(), "A:long|B:b1");
    // The total must be untouched as well as the track list, which shows that the refusal comes
    // before anything is added up.
    EXPECT_EQ(data().getSideRefConst(0).getMetadata().m_audio_sample_count.get(), std::numeric_limits<int>::max() - 5);
    EXPECT_TRUE(m_log.contains("The tracks cannot be moved: side A would hold more samples than a side can take."));
    EXPECT_EQ(machine().getCurrentState(), StateId::DiscLayout);
}

TEST_F(TrackAndGrooveProcessingTest, AddedFilesStayUpToTheFirstThatFailsAndOnlyThenIsTheAddingCancelled)
{
    // The current directory belongs to the whole process and a successful adding changes it, so it
    // is remembered here and put back at the end.
    const auto previousDirectory = juce::File::getCurrentWorkingDirectory();
    const auto audioFolder = m_root.getChildFile("audio");
    ASSERT_TRUE(audioFolder.createDirectory());
    const auto first = audioFolder.getChildFile("first.wav");
    const auto second = audioFolder.getChildFile("second.wav");
    AudioTestFiles::makeNoise(first, 44100, 2, 16, 200);
    AudioTestFiles::makeNoise(second, 44100, 2, 16, 300);
    makeSides({{}});

    send(std::make_shared<VxEventAddTracks>(juce::Array<juce::File>{}, -1, -1), EventId::TracksProcessingDidFinish);
    EXPECT_EQ(describeSides(), "A:") << "nothing to add";

    // The missing file stands between two good ones. The first is already in and stays, the second
    // is never reached, and the run ends as cancelled without a finish event.
    send(std::make_shared<VxEventAddTracks>(juce::Array<juce::File>{first, m_root.getChildFile("missing.wav"), second},
                                            -1, -1),
         EventId::TracksProcessingDidCancel);
    EXPECT_FALSE(m_posted->contains(EventId::TracksProcessingDidFinish));
    ASSERT_EQ(data().getSideRefConst(0).getTrackCount(), 1);
    EXPECT_EQ(data().getSideRefConst(0).getTrackRefConst(0).getTitle(), "first");
    // A cancelled adding leaves the current directory alone, although its first file was taken.
    EXPECT_EQ(juce::File::getCurrentWorkingDirectory(), previousDirectory);
    EXPECT_TRUE(state().isFlagSet(Flag::HasTrackData));

    // With 0 in place of the first -1 the new track goes ahead of "first", which the title at
    // index 0 confirms.
    send(std::make_shared<VxEventAddTracks>(juce::Array<juce::File>{second}, 0, -1), EventId::TracksProcessingDidFinish);
    EXPECT_EQ(data().getSideRefConst(0).getTrackRefConst(0).getTitle(), "second");
    EXPECT_EQ(juce::File::getCurrentWorkingDirectory(), audioFolder) << "the next file dialog opens where these were";
    EXPECT_TRUE(handler().getProjectFileHandler().getWorkingDirectory().getChildFile("data.json").existsAsFile());
    previousDirectory.setAsCurrentWorkingDirectory();
}

// The cue-marker question may stay open as long as the user likes, and its box runs a modal loop: it is asked
// before the adding locks the project data, so the sections keep reading the project meanwhile.
TEST_F(TrackAndGrooveProcessingTest, TheCueMarkerQuestionIsAskedWithoutAnyLockHeldAndItsAnswerSplitsTheFile)
{
    struct MarkerQuestion : Quorvin::Test::UserInteractionStandIn
    {
        bool showAlertUseMarkers(const juce::String& fileName) override
        {
            // The locks are sampled inside the call, on the thread that asks, since that is the
            // moment at which the box would be open.
            asked.push_back(fileName.toStdString());
            locksHeld.push_back(VX::Threading::VxNoModalLock::heldByThisThread());
            dataLockHeld.push_back(VX::ProjectHandling::VxProjectDataLock::isHeldByCurrentThread());
            // Agreeing to use the markers is what makes the adding produce one track per cue
            // point.
            return true;
        }
        std::vector<std::string> asked;
        std::vector<int> locksHeld;
        std::vector<bool> dataLockHeld;
    };
    auto question = std::make_shared<MarkerQuestion>();
    const auto previous = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(question);
    const auto file = m_root.getChildFile("cues.wav");
    // The 2000 bytes hold 1000 values of 16 bits, so the second marker at 400 lies inside the
    // data. The labels are tied to the cue points by the numbers 1 and 2 and become the track
    // titles.
    AudioTestFiles::writeBytes(
        file, AudioTestFiles::pcmWav(1, 44100, 16, juce::MemoryBlock(2000, true),
                                     {RiffChunks::cueChunk({{1, 0, "data", 0, 0, 0}, {2, 400, "data", 0, 0, 400}}),
                                      RiffChunks::associatedDataList({{1, "Intro"}, {2, "Song"}}, {})}));
    makeSides({{}});

    send(std::make_shared<VxEventAddTracks>(juce::Array<juce::File>{file}, -1, -1), EventId::TracksProcessingDidFinish);
    VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(previous);

    // One entry in each list also shows that the question was asked once for the file and not once
    // per marker.
    EXPECT_THAT(question->asked, testing::ElementsAre("cues.wav"));
    EXPECT_THAT(question->locksHeld, testing::ElementsAre(0));
    EXPECT_THAT(question->dataLockHeld, testing::ElementsAre(false));
    std::vector<std::string> titles;
    for (const auto& track : data().getSideRefConst(0).getTracks())
        titles.push_back(track.getTitle().toStdString());
    EXPECT_THAT(titles, testing::ElementsAre("Intro", "Song"));
}

TEST_F(TrackAndGrooveProcessingTest, AnAddingThatAddsNothingLeavesTheFlagsAndOneThatAddsSomeMarksTheChange)
{
    const auto audio = m_root.getChildFile("take.wav");
    AudioTestFiles::makeNoise(audio, 44100, 2, 16, 200);
    const auto notAudio = m_root.getChildFile("notes.wav");
    ASSERT_TRUE(notAudio.replaceWithText("these are not samples"));
    constexpr int grooved = Flag::IsSaved | Flag::HasGrooveData | Flag::HasAnalysisData | Flag::HasPreviewData;
    constexpr int outOfDate = Flag::GrooveNeedsUpdate | Flag::AnalysisNeedsUpdate | Flag::PreviewNeedsUpdate;

    struct Case
    {
        const char* name;
        juce::Array<juce::File> files;
        int before;
        int tracksAfter;
        int after;
    };
    // What counts is whether a track got in before the refusal. If none did, the flags stay
    // exactly as they were, even IsSaved. If one did, IsSaved goes and HasTrackData comes, and the
    // three NeedsUpdate flags are added only where results existed that can be out of date.
    const Case cases[] = {
        {"refused first file, grooved project", {notAudio, audio}, grooved, 0, grooved},
        {"refused first file, project without groove", {notAudio}, Flag::IsSaved, 0, Flag::IsSaved},
        {"refused second file, grooved project", {audio, notAudio}, grooved, 1,
         (grooved & ~Flag::IsSaved) | outOfDate | Flag::HasTrackData},
        {"refused second file, project without groove", {audio, notAudio}, Flag::IsSaved, 1, Flag::HasTrackData},
    };
    for (const auto& testCase : cases)
    {
        makeSides({{}});
        // The previous case may have left a project rate behind, so each case starts without one.
        VX::Lifecycle::clearProjectSampleRate();
        state().removeFlag(~0);
        state().addFlag(testCase.before);

        // Each case contains a refused file, so all of them end with the cancel event, including
        // those that keep a track.
        send(std::make_shared<VxEventAddTracks>(testCase.files, -1, -1), EventId::TracksProcessingDidCancel);

        EXPECT_EQ(data().getSideRefConst(0).getTrackCount(), testCase.tracksAfter) << testCase.name;
        EXPECT_EQ(state().getFlags(), testCase.after) << testCase.name;
    }
}

namespace
{
constexpr int allGrooveFlags = Flag::HasGrooveData | Flag::HasAnalysisData | Flag::HasPreviewData |
                               Flag::GrooveNeedsUpdate | Flag::AnalysisNeedsUpdate | Flag::PreviewNeedsUpdate;

// Results of an earlier run on the side: groove, analysis, issues' carrier, preview and used capacity, and the mark
// of a groove its document held.
void giveSideOldGrooveResults(VX::Data::VxSide& side)
{
    // Sets each of the results that hasNoGrooveResults looks at, so a clear that forgets one of
    // them is noticed. The two functions have to be extended together. The 100 preview samples are
    // also used to recognise a side that was not cleared.
    side.setSavedWithGroove(true);
    side.getPreviewAudio().setSize(2, 100);
    side.getGrooveBuffer() = VX::Data::VxGrooveBuffer(50);
    side.getGrooveStatistics().add(VX::Data::VxGrooveAnalysisWindow());
    side.getGrooveSummary().resize(3);
    side.getMetadata().m_used_capacity.assign(0.5);
}

bool hasNoGrooveResults(const VX::Data::VxSide& side)
{
    // A cleared preview keeps its two channels and has no samples, so a buffer reset to no
    // channels at all would not pass.
    return side.getPreviewAudio().getNumChannels() == 2 && side.getPreviewAudio().getNumSamples() == 0 &&
           side.getGrooveBuffer().getNumSamples() == 0 && side.getGrooveStatistics().isEmpty() &&
           side.getGrooveSummary().empty() &&
           side.getMetadata().m_used_capacity.get() == 0.0 && !side.wasSavedWithGroove();
}
} // namespace

TEST_F(TrackAndGrooveProcessingTest, ClearingReportsItsProgressSideBySideAndKeepsTheTracks)
{
    struct Case
    {
        std::vector<std::vector<std::string>> sides;
        std::vector<double> progress;
    };
    // Progress rises by one equal step per side, empty ones included: 10 with three sides and 7
    // with four, which is 30 divided by the number of sides and rounded down. The end of the job
    // then takes it to 100.
    const Case cases[] = {
        {{{"a1"}, {}, {"c1", "c2"}}, {10, 20, 30, 100}},
        {{{"a1"}, {"b1"}, {}, {"d1"}}, {7, 14, 21, 28, 100}},
    };
    for (const auto& testCase : cases)
    {
        makeSides(testCase.sides);
        const auto before = describeSides();
        // Sides without tracks are given old results too, because clearing has to reach them as
        // well.
        for (auto& side : data().getSides())
            giveSideOldGrooveResults(side);
        state().addFlag(allGrooveFlags | Flag::IsSaved);
        const auto progress = std::make_shared<ProgressRecorder>();
        // Registered before the event is sent so that the first step is not missed, and removed
        // before the values are read.
        pool().addProgressConsumer(progress, VX::ThreadPool::ClearGroove);

        send(std::make_shared<VxEvent<16>>(), EventId::GrooveProcessingDidFinish);
        pool().removeProgressConsumer(progress, VX::ThreadPool::ClearGroove);

        EXPECT_THAT(progress->values(), ElementsAreArray(testCase.progress));
        EXPECT_EQ(describeSides(), before);
        for (const auto& side : data().getSides())
            EXPECT_TRUE(hasNoGrooveResults(side)) << side.getLabel();
        // The mask leaves out flags this test does not set. Within it the six groove flags must be
        // gone, while IsSaved survives the clearing.
        EXPECT_EQ(state().getFlags() & (allGrooveFlags | Flag::IsSaved), Flag::IsSaved);
        EXPECT_THAT(m_posted->ids(), ElementsAre(EventId::ClearGroove, EventId::GrooveProcessingDidFinish));
    }
}

TEST_F(TrackAndGrooveProcessingTest, AClearWhoseJobIsCancelledBeforeItRunsStillReturns)
{
    makeSides({{"a1"}});
    giveSideOldGrooveResults(data().getSideRef(0));
    // Keeps the group's jobs waiting in the pool, so the job can be stopped before it has begun.
    // Steps are then needed between the event and its end, which is why send() is not used here.
    pool().addJobGroupsToInhibitStartList({VX::ThreadPool::ClearGroove}, false);
    m_posted->clear();
    VX::StateMachine::sendStateMachineEvent<VxEvent<16>>();
    // The job has to be in the pool before the stop, otherwise there would be nothing to cancel.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return pool().hasJobGroup(VX::ThreadPool::ClearGroove); }));
    VX::ThreadPool::stopAllThreadPoolJobsOfGroup(VX::ThreadPool::ClearGroove, VX_SOURCE_LOCATION());
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] {
        return m_posted->contains(EventId::GrooveProcessingDidFinish) && !machine().compareEventCounter(true) &&
               machine().getCurrentState() == StateId::DiscLayout;
    }));
    // Lifted only after the wait, so that the job cannot start while the run is being wound up.
    pool().removeJobGroupsFromInhibitStartList({VX::ThreadPool::ClearGroove});
    EXPECT_EQ(data().getSideRefConst(0).getPreviewAudio().getNumSamples(), 100) << "the job never ran";
}

TEST_F(TrackAndGrooveProcessingTest, GeneratingWithoutTracksReturnsWithoutGrooveFlags)
{
    makeSides({{}, {}});
    state().addFlag(Flag::IsSaved);
    // Read after the sides are built, so the comparison covers just the effect of the run.
    const int flagsBefore = state().getFlags();
    send(std::make_shared<VxEventGenerateGroove>(VxEventGenerateGroove::SourceOfGenerateGroove::UserInitiated),
         EventId::GrooveProcessingDidFinish);
    EXPECT_EQ(state().getFlags(), flagsBefore);
    // Generating holds back change notifications while it runs. A return without work must leave
    // them switched on.
    EXPECT_TRUE(VX::Data::VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());
}

namespace
{
// A 1000 Hz tone at 48000 samples per second with a peak of 0.05, the same in both channels. One
// cycle takes 48 samples, so index 12 gives 0.05 * sin(pi / 2) = 0.05. The 12000 samples the tests
// ask for last a quarter of a second.
juce::AudioBuffer<float> quietSine(int samples)
{
    juce::AudioBuffer<float> audio(2, samples);
    for (int index = 0; index < samples; ++index)
    {
        const auto value = 0.05f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * index / 48000.0));
        audio.setSample(0, index, value);
        audio.setSample(1, index, value);
    }
    return audio;
}
} // namespace

TEST_F(TrackAndGrooveProcessingTest, AGeneratedSideSetsTheGrooveFlagsAndACancelledRunClearsEverySide)
{
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    using Source = VxEventGenerateGroove::SourceOfGenerateGroove;
    constexpr int outOfDate = Flag::GrooveNeedsUpdate | Flag::AnalysisNeedsUpdate | Flag::PreviewNeedsUpdate;
    constexpr int produced = Flag::HasGrooveData | Flag::HasAnalysisData | Flag::HasPreviewData;
    struct Case
    {
        Source source;
        int flagsAfter;
    };
    // Both sources replace the three NeedsUpdate flags with the three data flags. They differ in
    // IsSaved: a run the user started takes it away, while one that belongs to loading a project
    // leaves it.
    const Case cases[] = {
        {Source::UserInitiated, produced | Flag::HasTrackData},
        {Source::LoadProject, produced | Flag::HasTrackData | Flag::IsSaved},
    };
    for (const auto& testCase : cases)
    {
        makeSides({{}, {}});
        // The samples are written straight into the track that addTrack returns, so no master file
        // has to exist for the run.
        data().getSideRef(0).addTrack(VX::Data::VxTrack("tone", "tone", 0, 12000)).getMasterAudio() = quietSine(12000);
        giveSideOldGrooveResults(data().getSideRef(1));
        state().removeFlag(~0);
        state().addFlag(Flag::IsSaved | Flag::HasTrackData | outOfDate);

        send(std::make_shared<VxEventGenerateGroove>(testCase.source), EventId::GrooveProcessingDidFinish);
        EXPECT_EQ(state().getFlags(), testCase.flagsAfter);
        EXPECT_GT(data().getSideRefConst(0).getGrooveBuffer().getNumSamples(), 0);
        EXPECT_GT(data().getSideRefConst(0).getPreviewAudio().getNumSamples(), 0);
        EXPECT_TRUE(VX::Data::VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());
    }

    // Held back and then stopped, as the progress window's cancel stops a run.
    giveSideOldGrooveResults(data().getSideRef(1));
    state().addFlag(outOfDate);
    pool().addJobGroupsToInhibitStartList({VX::ThreadPool::GrooveProcessing}, false);
    m_posted->clear();
    VX::StateMachine::sendStateMachineEvent<VxEventGenerateGroove>(Source::UserInitiated);
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return pool().hasJobGroup(VX::ThreadPool::GrooveProcessing); }));
    // Confirms that the run has begun and switched notifications off, which gives the check for
    // their return at the end its meaning.
    EXPECT_FALSE(VX::Data::VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());
    VX::ThreadPool::stopAllThreadPoolJobsOfGroup(VX::ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] {
        return m_posted->contains(EventId::GrooveProcessingDidCancel) && !machine().compareEventCounter(true) &&
               machine().getCurrentState() == StateId::DiscLayout;
    }));
    pool().removeJobGroupsFromInhibitStartList({VX::ThreadPool::GrooveProcessing});

    // Stopping the jobs reaches the machine as a cancel event of its own, and the finish of that
    // cancel follows once. No GrooveProcessingDidFinish may appear.
    EXPECT_THAT(m_posted->ids(), ElementsAre(EventId::GenerateGroove, EventId::CancelGrooveProcessing,
                                           EventId::GrooveProcessingDidCancel));
    for (const auto& side : data().getSides())
        EXPECT_TRUE(hasNoGrooveResults(side)) << side.getLabel();
    EXPECT_EQ(data().getSideRefConst(0).getTrackCount(), 1);
    // The data flags and the NeedsUpdate flags both go: with no results left, nothing can be out
    // of date.
    EXPECT_EQ(state().getFlags() & allGrooveFlags, 0);
    EXPECT_TRUE(VX::Data::VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());
}

namespace
{
// Fails the first short job id that a thread other than the message thread writes while the project data are
// write-locked: the groove pass's start describing its first job as it queues it. The lock's own trace lines
// are filtered, as in ordinary runs, so that they do not name an id first.
class FailFirstJobIdOfAPassStart
{
public:
    FailFirstJobIdOfAPassStart()
    {
        using VX::ErrorHandling::VxConditionVerifierTestHook;
        VxLogFilter::addCategory(VxLogCategory::DataLock);
        // The hook sees the verifier's conditions and returns the value to use in their place. All
        // but one pass through unchanged. The failure needs the right function, a thread other
        // than the message thread and a write lock on the project data, and m_failed limits it to
        // a single time.
        VxConditionVerifierTestHook::setHook([this](int, VxSourceLocationInfo location, bool condition) {
            if (m_failed || location.getFunction() != "VX::Util::VxUuid::getAbbreviatedString"
                || juce::MessageManager::existsAndIsCurrentThread()
                || VX::ProjectHandling::VxProjectDataLock::getCurrentAccessType()
                       != VX::ProjectHandling::AccessType::Write)
                return condition;
            m_failed = true;
            return false;
        });
        // Switched on last, when the filter and the hook are in place. The destructor goes the
        // other way and switches the hook off before replacing it, since the function refers to
        // this object.
        VxConditionVerifierTestHook::setEnabled(true);
    }

    ~FailFirstJobIdOfAPassStart()
    {
        using VX::ErrorHandling::VxConditionVerifierTestHook;
        VxConditionVerifierTestHook::setEnabled(false);
        VxConditionVerifierTestHook::setHook({});
        // Empties the whole filter and not just the category added above, so filter entries made
        // before this object was created do not outlive it.
        VxLogFilter::clear();
    }

    // The hook holds this object's address, so a copy would not be the one that is marked as
    // failed, and its destructor would take the hook away early.
    FailFirstJobIdOfAPassStart(const FailFirstJobIdOfAPassStart&) = delete;
    FailFirstJobIdOfAPassStart& operator=(const FailFirstJobIdOfAPassStart&) = delete;

    bool failed() const { return m_failed; }

private:
    // Set by the hook on a worker thread and read by the test on its own, hence atomic.
    std::atomic<bool> m_failed{false};
};

// The cancel function the groove pass offers to the progress window, as the window receives it.
class OfferedCancel : public VxMessageListener<OfferedCancel>
{
public:
    OfferedCancel() { VxMessageHandler::registerMessageCallback(this, &OfferedCancel::onOffer); }
    void onOffer(const VxMessageProgressBarSetCancelFunctor& message)
    {
        // A message that offers no cancel is ignored, so the last function offered remains
        // available after the run has ended. The function is empty until a first offer arrives,
        // which is what the test waits on.
        if (message.getPayload().isCancelOffered())
            m_cancel = message.getPayload().getCancelFunction();
    }
    std::function<void()> get() const { return m_cancel; }

private:
    std::function<void()> m_cancel;
};
} // namespace

// The start fails after the handler has taken the project data: the handler ends the pass with an error and
// the exception reaches the run's own failure handling as well. One of the two may end the run.
TEST_F(TrackAndGrooveProcessingTest, AStartThatFailsHalfWayCancelsItsRunOnce)
{
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    makeSides({{}});
    data().getSideRef(0).addTrack(VX::Data::VxTrack("tone", "tone", 0, 12000)).getMasterAudio() = quietSine(12000);
    m_log.clear();
    {
        // The scope confines the hook to this one run. failed() is asked while the object still
        // exists and proves that the cancel came from the planned failure and not from some other
        // cause.
        const FailFirstJobIdOfAPassStart failure;
        send(std::make_shared<VxEventGenerateGroove>(VxEventGenerateGroove::SourceOfGenerateGroove::UserInitiated),
             EventId::GrooveProcessingDidCancel);
        ASSERT_TRUE(failure.failed());
    }
    EXPECT_TRUE(m_log.contains("Groove processing stopped due to error"));
    // A single CancelGrooveProcessing is the point of the test: two parties notice the same
    // failure, and a second cancel would show as an extra entry.
    EXPECT_THAT(m_posted->ids(), ElementsAre(EventId::GenerateGroove, EventId::CancelGrooveProcessing,
                                           EventId::GrooveProcessingDidCancel));
    // A cancel that arrives after the machine has returned to DiscLayout would be logged with this
    // text, so its absence supports the event list above.
    EXPECT_FALSE(m_log.contains("not defined for state"));
    EXPECT_EQ(machine().getCurrentState(), StateId::DiscLayout);
    EXPECT_TRUE(VX::Data::VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());
    EXPECT_FALSE(pool().hasJobGroup(VX::ThreadPool::GrooveProcessing));
}

// The progress window's cancel pressed twice in quick succession, and once more after the run has ended.
TEST_F(TrackAndGrooveProcessingTest, ARunCancelledTwiceAndAfterItsEndCancelsOnce)
{
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(48000.0));
    makeSides({{}});
    data().getSideRef(0).addTrack(VX::Data::VxTrack("tone", "tone", 0, 12000)).getMasterAudio() = quietSine(12000);
    OfferedCancel offered;
    // With the job held back the run cannot finish by itself, so both early presses are certain to
    // meet a run in progress.
    pool().addJobGroupsToInhibitStartList({VX::ThreadPool::GrooveProcessing}, false);
    m_posted->clear();
    VX::StateMachine::sendStateMachineEvent<VxEventGenerateGroove>(
        VxEventGenerateGroove::SourceOfGenerateGroove::UserInitiated);
    // Waits for the offer as well as the job, because calling an empty function would throw and a
    // cancel without a job would have nothing to stop.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil(
        [&] { return offered.get() != nullptr && pool().hasJobGroup(VX::ThreadPool::GrooveProcessing); }));
    const auto cancel = offered.get();
    cancel();
    cancel();
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] {
        return m_posted->contains(EventId::GrooveProcessingDidCancel) && !machine().compareEventCounter(true) &&
               machine().getCurrentState() == StateId::DiscLayout;
    }));
    // The run is over and the machine is idle, so this press must have no effect at all.
    cancel();
    pool().removeJobGroupsFromInhibitStartList({VX::ThreadPool::GrooveProcessing});
    // Gives an event wrongly sent by the late press the chance to be delivered before the list is
    // compared.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return !machine().compareEventCounter(true); }));

    EXPECT_THAT(m_posted->ids(), ElementsAre(EventId::GenerateGroove, EventId::CancelGrooveProcessing,
                                           EventId::GrooveProcessingDidCancel));
    EXPECT_FALSE(m_log.contains("not defined for state"));
    EXPECT_EQ(machine().getCurrentState(), StateId::DiscLayout);
}
