/*
 * Drives the tracks section and its tree view through a headless fixture and checks the rows, the
 * selection and the messages they post. A test builds project data with showSides, acts on rows
 * through select and row, then reads the outcome from posted, selectedRows or the components
 * themselves. Messages arrive asynchronously, so settle has to run between an action and a look at
 * its result. The project state, the application settings and the audio controller interface are
 * shared through the fixture, which is why tests reset what they changed between cases. Busy
 * projects are simulated by a ProjectDataLockHolder kept alive for the length of the call under
 * test.
 */
#include "SectionTestSupport.h"
#include "TracksSectionFixture.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/StateMachine/VxEventAddTracks.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "StateMachine/VxEvent.h"
#include "UserInterface/Common/MeasuredTextCount.h"
#include "UserInterface/Sections/Tracks/VxTracksSection.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"

#include "Support/BusyNoticeRecorder.h"

#include <gmock/gmock.h>

#include <optional>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Quorvin::Test
{
namespace
{
using testing::ElementsAre;
using testing::ElementsAreArray;
using VX::UI::VxCommandIdentifier;
using VX::UI::VxTracksSection;
using VX::UI::VxTracksTreeViewItemBase;
using EventId = StateMachineClient::EventId;
using StateId = StateMachineClient::StateId;

// The event id is a template argument, so it must be a compile-time constant. The result is handed
// directly to StateEntry and StateExit, which lets a test play a transition without running the
// state machine through it.
template <int Id>
std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent> eventOf()
{
    return std::make_shared<Ostrel::Lib::StateMachine::VxEvent<Id>>();
}

// A short stereo sine made by sox.
juce::File makeSoxWave(const juce::File& file)
{
    // The command goes to sox as separate arguments, so a path with spaces needs no quoting.
    juce::ChildProcess sox;
    const juce::StringArray command{"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", file.getFullPathName(),
                                    "synth", "0.05", "sine", "440"};
    EXPECT_TRUE(sox.start(command));
    // Waits at most 20 seconds. The result is not looked at; the file check that follows decides
    // whether the run worked. It is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    sox.waitForProcessToFinish(20000);
    EXPECT_TRUE(file.existsAsFile()) << file.getFullPathName();
    return file;
}

// The AddTracks events posted, as "AddTracks Side:<side> Position:<position> <file names>".
class AddTracksRecorder : public VxMessageListener<AddTracksRecorder>
{
public:
    // Registers on construction, so only events delivered after that point are recorded. Create
    // the recorder before the action it is meant to observe.
    AddTracksRecorder() { VxMessageHandler::registerMessageCallback(this, &AddTracksRecorder::onEvent); }

    void onEvent(const VxMessageStateMachineEvent& message)
    {
        // The cast picks out the AddTracks events; a state machine event of another type yields
        // null and is ignored.
        if (const auto* add = dynamic_cast<const VxEventAddTracks*>(message.getPayload().m_event.get()))
        {
            juce::StringArray names;
            for (const auto& file : add->getFiles())
                names.add(file.getFileName());
            // Only file names are kept, not folders, so the expected strings do not depend on the
            // temporary root. Two files give, for example, "AddTracks Side:1 Position:4
            // one.wav,two.wav".
            seen.push_back("AddTracks Side:" + std::to_string(add->getSideIndex()) +
                           " Position:" + std::to_string(add->getInsertPosition()) + " " +
                           names.joinIntoString(",").toStdString());
        }
    }

    std::vector<std::string> seen;
};

// Owns the section under test and the audio controller it finds through InterfaceManager. The
// section is built by the tests, not by SetUp, because its rows have to come from project data
// that exists first.
class TracksTreeViewTest : public TracksSectionFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, and TearDown undoes the steps in reverse.
        TracksSectionFixture::SetUp();
        m_commands.enabled = {VxCommandIdentifier::TracklistAddTracks};
        InterfaceManager::setInterface<VxIAudioController>(&m_audio);
    }

    void TearDown() override
    {
        // The section goes while the audio interface is still registered and the base fixture
        // still stands, so its destructor can reach both.
        m_section.reset();
        InterfaceManager::removeInterface<VxIAudioController>();
        TracksSectionFixture::TearDown();
    }

    // Builds the data, then a new section over it; trackCounts holds one entry per side, so {2, 0}
    // is a side with two tracks and an empty one. The returned reference, and any row taken from
    // it, is dead after the next call, because the old section is replaced.
    VxTracksSection& showSides(const std::vector<int>& trackCounts, int height = 600)
    {
        makeSides(trackCounts);
        m_section = std::make_unique<VxTracksSection>();
        m_section->setBounds(0, 0, 400, height);
        settle();
        // Throws away the messages caused by building the section, so a later posted() reports
        // only what the test itself did.
        m_recorder->take();
        return *m_section;
    }

    VX::UI::VxTracksTreeView& tree() { return m_section->getTreeView(); }

    // A negative track asks for the side's own row. The indexes must exist: a missing item would
    // be dereferenced as null, and an item of another type makes the cast throw. Call settle
    // before asking for rows that a change has just rebuilt.
    VxTracksTreeViewItemBase& row(int side, int track = -1)
    {
        auto* sideItem = tree().getRootItem()->getSubItem(side);
        auto* item = track < 0 ? sideItem : sideItem->getSubItem(track);
        return dynamic_cast<VxTracksTreeViewItemBase&>(*item);
    }

    // Replaces the whole selection. The old one is cleared once and then each row is added without
    // deselecting the others, so an empty list simply leaves nothing selected.
    void select(const std::vector<std::pair<int, int>>& rows)
    {
        tree().clearSelectedItems();
        for (const auto& [side, track] : rows)
            row(side, track).setSelected(true, false, juce::dontSendNotification);
    }

    // Pairs come in tree order from top to bottom, whatever order the rows were selected in. A
    // side row has -1 as its track.
    std::vector<std::pair<int, int>> selectedRows()
    {
        std::vector<std::pair<int, int>> rows;
        for (int index = 0; index < tree().getNumSelectedItems(); ++index)
        {
            const auto& item = dynamic_cast<VxTracksTreeViewItemBase&>(*tree().getSelectedItem(index));
            rows.emplace_back(item.getSideIndex(), item.getTrackIndex());
        }
        return rows;
    }

    // What was posted since the last call, selection notices left out.
    std::vector<std::string> posted()
    {
        // Delivers pending messages first, otherwise they would turn up in a later call. Because
        // the recorder is emptied, a call whose result is ignored serves to discard earlier
        // messages.
        settle();
        std::vector<std::string> found;
        for (auto& message : m_recorder->take())
            if (message != "17")
                found.push_back(message);
        return found;
    }

    juce::File defaultAudioFolder()
    {
        return handler().getApplicationSettings().m_default_folders.m_default_audio_data_directory.get();
    }

    // Registered by address in SetUp, so it has to stay alive until TearDown removes the
    // interface.
    LevelFeedingAudioController m_audio;
    std::unique_ptr<VxTracksSection> m_section;
};

// Calls the section's state handlers directly with chosen events and looks at the posted command
// message, the hint, the spinner and the enabled state after them.
TEST_F(TracksTreeViewTest, EnteringDiscLayoutSetsTheCommandsAndTheHint)
{
    struct Case
    {
        const char* name;
        std::vector<int> sides;
        bool hasTracks;
        bool selectTrack;
        const char* expected;
    };
    // The numbers 10 to 15 are divided by the bar according to the project. An empty project has
    // only 11 and 15 on the left; tracks with room for another side bring 10 over, and a selected
    // track brings the rest. With four sides 10 goes back to the right although there are tracks.
    const Case cases[] = {
        {"empty project", {0}, false, false, "37[11,15|10,12,13,14]"},
        {"tracks, room for sides", {2, 0}, true, false, "37[10,11,15|12,13,14]"},
        {"a selection", {2}, true, true, "37[10,11,12,13,14,15|]"},
        {"as many sides as allowed", {1, 1, 1, 1}, true, false, "37[11,15|10,12,13,14]"},
    };
    auto& state = *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto& section = showSides(test.sides);
        // The flag is set by hand since the section reads the project state, not the row count,
        // for the hint. Both branches are needed because the flag survives from one case to the
        // next.
        if (test.hasTracks)
            state.addFlag(VX::ProjectHandling::VxProjectStateFlag::HasTrackData);
        else
            state.removeFlag(VX::ProjectHandling::VxProjectStateFlag::HasTrackData);
        if (test.selectTrack)
            select({{0, 0}});
        section.StateEntry(StateId::DiscLayout, eventOf<7>());
        EXPECT_THAT(posted(), ElementsAre(test.expected));
        EXPECT_EQ(section.getHintLabel().isVisible(), !test.hasTracks);
        EXPECT_TRUE(section.isEnabled());
        EXPECT_FALSE(section.getSpinner().isVisible());
    }
    // The last case leaves the flag set in the project state, so it is taken back here.
    state.removeFlag(VX::ProjectHandling::VxProjectStateFlag::HasTrackData);

    // Leaving DiscLayout to add tracks shows the spinner; other exits and processing states do not.
    auto& section = *m_section;
    section.StateExit(StateId::DiscLayout, eventOf<3>());
    EXPECT_TRUE(section.isEnabled());
    // The event decides the outcome, not the state being left: the exit just before, with event 3,
    // kept the section enabled, while event 2 disables it.
    section.StateExit(StateId::DiscLayout, eventOf<2>());
    EXPECT_FALSE(section.isEnabled());
    EXPECT_TRUE(section.getSpinner().isVisible());
    EXPECT_FALSE(section.getHintLabel().isVisible());
    section.StateEntry(StateId::DiscLayout, eventOf<7>());
    section.StateEntry(StateId::GrooveProcessing, eventOf<16>());
    EXPECT_FALSE(section.isEnabled());
    EXPECT_FALSE(section.getSpinner().isVisible());
    // A busy project leaves the commands as they are.
    section.StateEntry(StateId::DiscLayout, eventOf<18>());
    // Discards the command message of the entry just made, so the final check sees only what the
    // busy entry posts.
    posted();
    {
        // The holder is released before posted() settles, so the check also catches a command
        // message that was merely put off until the project became free.
        ProjectDataLockHolder busy;
        section.StateEntry(StateId::DiscLayout, eventOf<7>());
    }
    EXPECT_THAT(posted(), ElementsAre());
}

// Checks where chosen files are inserted, which folder is remembered, and what happens when the
// project is busy before or during the file dialog. The wave files are never created, since only
// the posted event matters here.
TEST_F(TracksTreeViewTest, AddedTracksGoAfterTheLastSelectedRowAndRememberTheirFolder)
{
    const auto folder = m_root.getChildFile("audio");
    ASSERT_TRUE(folder.createDirectory());
    const auto first = folder.getChildFile("one.wav");
    const auto second = folder.getChildFile("two.wav");
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> selected;
        juce::Array<juce::File> chosen;
        std::vector<std::string> expected;
    };
    // The insert position is the track index of the last selected row plus one. Track 3 gives 4,
    // and a side row, whose track index is -1, gives 0. Without a selection both side and position
    // are -1, and a cancelled dialog posts nothing.
    const Case cases[] = {
        {"after track 3 of side 1", {{0, 0}, {1, 3}}, {first, second}, {"AddTracks Side:1 Position:4 one.wav,two.wav"}},
        {"at the top of side 1", {{1, -1}}, {second}, {"AddTracks Side:1 Position:0 two.wav"}},
        {"nothing selected", {}, {first}, {"AddTracks Side:-1 Position:-1 one.wav"}},
        {"cancelled", {{1, 0}}, {}, {}},
    };
    auto& section = showSides({1, 4});
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Earlier cases moved the default folder to "audio", so it is put back for the start
        // folder check and for the cancelled case, which must leave it alone.
        handler().getApplicationSettings().m_default_folders.m_default_audio_data_directory.assign(m_root);
        select(test.selected);
        posted();
        AddTracksRecorder adds;
        int shown = 0;
        bool lockFreeMeanwhile = false;
        // Stands in for the dialog and runs inside handleCommandAddTracks. It captures locals of
        // this loop pass by reference, so it must be replaced before the command is used again in
        // a later pass.
        section.setFileChooserRunner([&](const juce::String& title, const juce::File& start, const juce::String& patterns,
                                         int flags) {
            ++shown;
            EXPECT_EQ(title, "Select One or More Audio Files to Add");
            EXPECT_EQ(start, m_root);
            EXPECT_EQ(patterns, "*.wav;*.bwf;*.flac;*.mp3");
            EXPECT_NE(flags & juce::FileBrowserComponent::canSelectMultipleItems, 0);
            // Taking the write lock from inside the dialog shows that the section holds no project
            // data lock while the user is choosing; holding one would block other work for as long
            // as the dialog stays open.
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
            lockFreeMeanwhile = lock.tryLock(VX::ProjectHandling::AccessType::Write);
            return test.chosen;
        });
        section.handleCommandAddTracks();
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(lockFreeMeanwhile);
        settle();
        EXPECT_THAT(adds.seen, ElementsAreArray(test.expected));
        // A choice stores the folder of the chosen files; cancelling keeps the one set at the
        // start of the case.
        EXPECT_EQ(defaultAudioFolder(), test.chosen.isEmpty() ? m_root : folder);
        settle();
        m_recorder->take();
    }

    // With the project data held elsewhere no chooser is shown, and the user is told why.
    int shown = 0;
    section.setFileChooserRunner([&](const juce::String&, const juce::File&, const juce::String&, int) {
        ++shown;
        return juce::Array<juce::File>{first};
    });
    // Lives to the end of the test, so the final check covers both busy situations: a busy project
    // must be reported as a notice, not as a failed check.
    FailedCheckRecorder failedChecks;
    {
        const Quorvin::Test::BusyNoticeRecorder notices;
        {
            ProjectDataLockHolder busy;
            section.handleCommandAddTracks();
        }
        EXPECT_EQ(notices.busyNotices(), 1);
    }
    EXPECT_EQ(shown, 0);
    EXPECT_THAT(posted(), ElementsAre());

    // A project that becomes busy while the chooser is open takes the chosen files at once and their folder once
    // it is free again.
    handler().getApplicationSettings().m_default_folders.m_default_audio_data_directory.assign(m_root);
    // Filled inside the dialog and emptied later, so the project turns busy after the command has
    // got past its own start and stays busy after the command returns. A scoped holder could not
    // span that.
    std::optional<ProjectDataLockHolder> busyMeanwhile;
    section.setFileChooserRunner([&](const juce::String&, const juce::File&, const juce::String&, int) {
        busyMeanwhile.emplace();
        return juce::Array<juce::File>{first};
    });
    select({});
    AddTracksRecorder adds;
    section.handleCommandAddTracks();
    // The command has returned but the holder is still there, so the folder cannot have been
    // written yet.
    EXPECT_EQ(defaultAudioFolder(), m_root);
    // The adding itself waits for the holder on the state machine's thread.
    busyMeanwhile.reset();
    // The folder is stored at some later moment after the release, so one settle may be too early;
    // messages are pumped until the value shows up.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return defaultAudioFolder() == folder; }));
    settle();
    EXPECT_THAT(adds.seen, ElementsAre("AddTracks Side:-1 Position:-1 one.wav"));
    EXPECT_THAT(failedChecks.expressions(), ElementsAre());
}

// Sends a real file through the state machine, so the rows under test come from an actual import
// and rebuild.
TEST_F(TracksTreeViewTest, AddingARealFileRebuildsTheRowsAndKeepsOnlyTheSelectionsThatCanReturn)
{
    const auto wave = makeSoxWave(m_root.getChildFile("sine.wav"));
    auto& section = showSides({1, 0, 1});
    // Same rate as the generated file, so its 0.05 seconds have to appear as 0.05 * 44100 = 2205
    // samples.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    // A side with tracks cannot be restored (only its tracks could); an empty side can.
    select({{0, -1}, {1, -1}, {2, 0}});
    // Side 0 already has one track, so position 1 appends and the new row is row(0, 1).
    VX::StateMachine::sendStateMachineEvent<VxEventAddTracks>(juce::Array<juce::File>{wave}, 0, 1);
    settle();
    auto& side0 = dynamic_cast<VX::UI::VxTracksTreeViewItemSide&>(row(0));
    ASSERT_EQ(side0.getNumSubItems(), 2);
    EXPECT_EQ(dynamic_cast<VX::UI::VxTracksTreeViewItemTrack&>(row(0, 1)).getSampleCount(), 2205);
    EXPECT_THAT(selectedRows(), ElementsAre(std::make_pair(1, -1), std::make_pair(2, 0)));
    EXPECT_FALSE(section.getSpinner().isVisible());
    EXPECT_FALSE(section.getHintLabel().isVisible());
    EXPECT_TRUE(section.isEnabled());

    // Entering DiscLayout after a cancelled groove processing leaves the rows; a side switch marks the side.
    auto* before = &row(0, 1);
    tree().StateExit(StateId::DiscLayout, eventOf<15>());
    tree().StateEntry(StateId::DiscLayout, eventOf<19>());
    EXPECT_EQ(&row(0, 1), before);
    handler().setCurrentSideIndex(2);
    tree().StateEntry(StateId::DiscLayout, eventOf<0>());
    EXPECT_FALSE(row(0).isCurrent());
    EXPECT_TRUE(row(2).isCurrent());
}

// Sends key presses straight to the tree and checks the posted side switch together with the
// playhead of the fake audio controller.
TEST_F(TracksTreeViewTest, ReturnSwitchesTheSideAndMovesThePlayheadUnlessTheProjectIsBusy)
{
    showSides({2, 2});
    const juce::KeyPress returnKey(juce::KeyPress::returnKey);
    struct Case
    {
        const char* name;
        std::pair<int, int> selected;
        bool busy;
        std::vector<std::string> expected;
        int playhead;
    };
    // The playhead starts each case at -5, so -5 afterwards means it was not moved. A track row
    // moves it to 10 on either side, a side row only switches the side, and a busy project allows
    // neither.
    const Case cases[] = {
        {"track of the current side", {0, 1}, false, {}, 10},
        {"track of another side", {1, 1}, false, {"SwitchCurrentSide Index:1"}, 10},
        {"side row of another side", {1, -1}, false, {"SwitchCurrentSide Index:1"}, -5},
        {"busy project", {1, 1}, true, {}, -5},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        handler().setCurrentSideIndex(0);
        m_audio.playhead = -5;
        select({test.selected});
        posted();
        if (test.busy)
        {
            ProjectDataLockHolder busy;
            // The key counts as handled even when the project is busy, so it is not passed on to a
            // parent component.
            EXPECT_TRUE(tree().keyPressed(returnKey));
        }
        else
        {
            EXPECT_TRUE(tree().keyPressed(returnKey));
        }
        std::vector<std::string> switches;
        // Keeps only messages that start with "Switch"; other messages may be posted along with
        // them and are no concern of this test.
        for (auto& message : posted())
            if (message.rfind("Switch", 0) == 0)
                switches.push_back(message);
        EXPECT_THAT(switches, ElementsAreArray(test.expected));
        EXPECT_EQ(m_audio.playhead, test.playhead);
    }
    // Left and Right never open or close rows; other keys go to the tree.
    EXPECT_TRUE(tree().keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_TRUE(tree().keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    select({});
    EXPECT_FALSE(tree().keyPressed(juce::KeyPress('x')));
}

TEST_F(TracksTreeViewTest, HoveringFilesSelectsTheRowUnderThemAndSwitchesItsSide)
{
    showSides({1, 1});
    auto& view = tree();
    // The position is relative to the tree view's top left corner, which is the coordinate system
    // the drag callbacks expect.
    const auto area = row(1, 0).getItemPosition(true);
    const juce::StringArray files{m_root.getChildFile("x.wav").getFullPathName()};
    view.fileDragEnter(files, 10, area.getCentreY());
    EXPECT_TRUE(view.isFileDragHovering());
    EXPECT_THAT(selectedRows(), ElementsAre(std::make_pair(1, 0)));
    std::vector<std::string> switches;
    for (auto& message : posted())
        if (message.rfind("Switch", 0) == 0)
            switches.push_back(message);
    EXPECT_THAT(switches, ElementsAre("SwitchCurrentSide Index:1"));
    // Paints the view alone, without its children, on a transparent image, so the alpha in the
    // middle is exactly what paint adds. While files hover it is 13 of 255, about five percent;
    // otherwise it is 0.
    const auto paintedAlpha = [&view] {
        juce::Image image(juce::Image::ARGB, 50, 50, true);
        juce::Graphics g(image);
        view.paint(g);
        return image.getPixelAt(25, 25).getAlpha();
    };
    EXPECT_EQ(paintedAlpha(), 13);
    view.fileDragExit(files);
    EXPECT_FALSE(view.isFileDragHovering());
    EXPECT_EQ(paintedAlpha(), 0);
    // Leaving with the files also drops the selection that hovering made.
    EXPECT_EQ(view.getNumSelectedItems(), 0);

    // Dropped folders are sorted together; a file after the last folder stays behind them.
    const auto one = m_root.getChildFile("one");
    const auto two = m_root.getChildFile("two");
    for (const auto* name : {"one/b.wav", "one/d.mp3", "two/a.flac", "two/c.wav", "z.wav", "e.bwf"})
        ASSERT_TRUE(m_root.getChildFile(name).create());
    juce::StringArray names;
    // The file e.bwf was dropped last and stays last, although its name sorts before the others.
    // The file z.wav was dropped first and still ends up behind the contents of both folders.
    for (const auto& file : VX::UI::VxTracksTreeView::filterDroppedFiles(
             {m_root.getChildFile("z.wav").getFullPathName(), one.getFullPathName(), two.getFullPathName(),
              m_root.getChildFile("e.bwf").getFullPathName()}))
        names.add(file.getRelativePathFrom(m_root));
    EXPECT_EQ(names.joinIntoString(","), "one/b.wav,one/d.mp3,two/a.flac,two/c.wav,z.wav,e.bwf");
}

TEST_F(TracksTreeViewTest, CommandsOnAScrolledOutRowReportTheMissingComponent)
{
    // Twelve tracks in a section 120 pixels high leave the last row out of view. The tree creates
    // components for rows near the visible area only, so this item exists without one.
    auto& section = showSides({12}, 120);
    auto& item = row(0, 11);
    section.getTreeView().clearSelectedItems();
    item.setSelected(true, true, juce::dontSendNotification);
    ASSERT_EQ(item.getRowComponent(), nullptr);
    FailedCheckRecorder failedChecks;
    section.handleCommandEditTitle();
    section.handleCommandShowEffects();
    // One failed check per command, recorded as the text of the checked expression. Changing the
    // message in the section means changing it here.
    EXPECT_THAT(failedChecks.expressions(),
                ElementsAre("!\"Item Component is nullptr\"", "!\"Item Component is nullptr\""));

    // In view, the title editor opens; a side row opens no title editor.
    section.getTreeView().scrollToKeepItemVisible(&item);
    // The tree creates row components asynchronously after scrolling, so the component can be
    // fetched only after this.
    settle();
    auto* rowComponent = dynamic_cast<VX::UI::VxTracksTreeViewComponentTrack*>(item.getRowComponent());
    ASSERT_NE(rowComponent, nullptr);
    section.handleCommandEditTitle();
    EXPECT_TRUE(rowComponent->getTitleLabel().isBeingEdited());
    // Closes the editor and discards its text, so no edit is still open when the next command
    // runs.
    rowComponent->getTitleLabel().hideEditor(true);
    select({{0, -1}});
    section.handleCommandEditTitle();
    // Still the two failures from the start: editing a side row's title is quietly ignored.
    EXPECT_EQ(failedChecks.expressions().size(), 2u);

    // Select-all takes every track row, and only track rows.
    section.getTreeView().clearSelectedItems();
    section.handleCommandSelectAllTracks();
    // Twelve and not thirteen, because the side row is left out.
    EXPECT_EQ(section.getTreeView().getNumSelectedItems(), 12);
    settle();
}

TEST_F(TracksTreeViewTest, TheSectionLaysOutTitleButtonsAndList)
{
    auto& section = showSides({1});
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageRunLevelChanged>(Interfaceable::Running));
    settle();
    section.setBounds(0, 0, 300, 400);
    const int gap = static_cast<int>(style().getDimension(VX::UI::Style::VxDimensionId::SmallSpacing));
    const int button = static_cast<int>(style().getDimension(VX::UI::Style::VxDimensionId::RowHeight));
    const auto title = section.getTitleLabel().getBounds();
    EXPECT_EQ(section.getTitleLabel().getText(), "TRACKS");
    EXPECT_EQ(section.getHintLabel().getText(), "Drop a file or click +\nto add a track");
    EXPECT_EQ(title, juce::Rectangle<int>(0, 0, 300, static_cast<int>(section.getTitleLabel().getFont().getHeight())));
    // Centres the buttons on the title's height. From here they are placed from the right edge
    // inwards: with a button of 20 and a gap of 4 their left edges would be at 280, 256 and 232.
    const int buttonY = (title.getHeight() - button) / 2;
    EXPECT_EQ(section.getAddTracksButton().getBounds(), juce::Rectangle<int>(300 - button, buttonY, button, button));
    EXPECT_EQ(section.getAddSideButton().getBounds(),
              juce::Rectangle<int>(300 - 2 * button - gap, buttonY, button, button));
    EXPECT_EQ(section.getDeleteButton().getBounds(),
              juce::Rectangle<int>(300 - 3 * button - 2 * gap, buttonY, button, button));
    EXPECT_TRUE(section.getDeleteButton().isVisible());
    // Inset by one gap on all four sides of the space below the title. The hint and the spinner
    // cover the same area as the list, so changing one of them means changing all three.
    const juce::Rectangle<int> list(gap, title.getBottom() + gap, 300 - 2 * gap, 400 - gap - title.getBottom() - gap);
    EXPECT_EQ(section.getTreeView().getBounds(), list);
    EXPECT_EQ(section.getHintLabel().getBounds(), list);
    EXPECT_EQ(section.getSpinner().getBounds(), list);
}
// A project at the model's bounds, every track's title as long as a title can be, is in view and painted with
// text work for the rows in view only, not for every track of the project.
TEST_F(TracksTreeViewTest, TheMostTracksWithTheLongestTitlesShowWithTheWorkOfTheRowsInView)
{
    constexpr int most = VX::Data::VxProjectData::MaximumTrackCount;
    // The limit is in bytes, so the repeat counts are divided by the size of the repeated text:
    // one, three, four and five bytes. Integer division rounds down, so no title exceeds the
    // limit.
    const auto longest = static_cast<int>(VX::Data::MaximumTextBytes);
    const juce::String shapes[] = {juce::String::repeatedString("b", longest),
                                   juce::String::repeatedString(juce::String::fromUTF8("\xe2\x82\xac"), longest / 3),
                                   juce::String::repeatedString(juce::String::fromUTF8("\xf0\x9f\x8e\xb5"), longest / 4),
                                   juce::String::repeatedString("word ", longest / 5)};
    data().clear();
    data().addSide();
    for (int track = 0; track < most; ++track)
    {
        const auto name = "t" + juce::String(track);
        handler().getProjectFileHandler().getWorkingDirectory().getChildFile(name).replaceWithText("audio");
        // Tracks alternate between the two sides while the shapes repeat every four, so side 0
        // gets the first and third shape and side 1 the second and fourth.
        data().getSideRef(track % 2).addTrack(VX::Data::VxTrack(name, shapes[track % 4], 0, 10));
    }
    handler().setCurrentSideIndex(0);

    // Starts after the data is built and before the section exists, so creating, laying out and
    // painting the rows are all counted.
    const MeasuredTextCount measured;
    m_section = std::make_unique<VxTracksSection>();
    m_section->setBounds(0, 0, 400, 600);
    settle();
    // There is no window to trigger painting, so the snapshot forces it; without it only layout
    // work would be counted.
    const auto shown = m_section->createComponentSnapshot(m_section->getLocalBounds());
    EXPECT_EQ(tree().getRootItem()->getSubItem(1)->getNumSubItems(), most / 2);
    // Converts characters to full-length titles, rounding down. A title of multi-byte characters
    // has fewer characters than bytes and so counts as less than one.
    const auto titlesMeasured = measured.characters() / longest;
    std::cout << most << " tracks with the longest titles shown: " << measured.characters()
              << " characters measured, " << titlesMeasured << " titles' worth\n";
    // Guards the upper limit below, which would also hold if nothing had been counted at all.
    EXPECT_GT(measured.characters(), 0) << "the count sees the rows' font";
    // No more than the rows in view, far fewer than the tracks: a list 600 pixels high shows fewer than 30 rows,
    // and the rows out of view are neither laid out nor painted.
    EXPECT_LE(titlesMeasured, 30);
    // Destroys the section while the text counter is still alive; otherwise it would last until
    // TearDown, after the counter is gone.
    m_section.reset();
}
} // namespace
} // namespace Quorvin::Test
