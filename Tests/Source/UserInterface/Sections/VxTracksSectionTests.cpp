/*
 * Exercises the track list with a real section and tree view over project data that the fixture
 * builds. Most tests call showSides(), then select rows, edit a row component or post a message,
 * let the queue run with settle(), and compare what the recorder took. Posted messages arrive only
 * in settle(), so it has to come before each look at the recorder, and take() is also used to
 * discard what earlier steps posted. Other tests hold the project data lock to show that a busy
 * project leaves stored values alone and leads to a notice. Dropped files are filtered at the end.
 */
#include "TracksSectionFixture.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/VxProjectData.h"
#include "UserInterface/Sections/Tracks/VxTracksSection.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemRoot.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"

#include "Support/BusyNoticeRecorder.h"

#include <gmock/gmock.h>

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
using Decibel = VX::Util::Units::decibel_t;
using StateId = StateMachineClient::StateId;

class TracksSectionTest : public TracksSectionFixture
{
protected:
    void SetUp() override
    {
        TracksSectionFixture::SetUp();
        // File drops depend on this command being enabled; the drop test takes it away again to
        // see them refused.
        m_commands.enabled = {VxCommandIdentifier::TracklistAddTracks};
    }

    void TearDown() override
    {
        // The section goes first, while everything the base fixture provides for it still exists.
        m_section.reset();
        TracksSectionFixture::TearDown();
    }

    // A section showing sides with that many tracks each, 400 pixels wide.
    VxTracksSection& showSides(const std::vector<int>& trackCounts)
    {
        // The sides must exist before the section is built on them. In a loop the old section has
        // to be reset by the caller first, since the new one is constructed before the assignment
        // releases the old one.
        makeSides(trackCounts);
        m_section = std::make_unique<VxTracksSection>();
        m_section->setBounds(0, 0, 400, 600);
        settle();
        // Throws away what building the first rows posted, so that a test sees only the results of
        // its own steps.
        m_recorder->take();
        return *m_section;
    }

    // The side and track must exist, because the item pointer is dereferenced unchecked. The
    // reference holds only until the tree is rebuilt, so call this again after a rebuild instead
    // of keeping it.
    VxTracksTreeViewItemBase& row(int side, int track = -1)
    {
        auto* sideItem = m_section->getTreeView().getRootItem()->getSubItem(side);
        auto* item = track < 0 ? sideItem : sideItem->getSubItem(track);
        return dynamic_cast<VxTracksTreeViewItemBase&>(*item);
    }

    // The events posted after the selection of the rows named as (side, track) pairs (-1: the side row).
    void select(const std::vector<std::pair<int, int>>& rows)
    {
        m_section->getTreeView().clearSelectedItems();
        // The second argument keeps the rows already selected; with true each row would push out
        // the one before it.
        for (const auto& [side, track] : rows)
            row(side, track).setSelected(true, false);
    }

    std::vector<std::string> events()
    {
        // Lets pending messages arrive first. The filter then keeps, in their order, only entries
        // that begin with Switch, Remove or Add, and the other recorded entries are dropped for
        // good.
        settle();
        std::vector<std::string> found;
        for (auto& message : m_recorder->take())
            if (message.rfind("Switch", 0) == 0 || message.rfind("Remove", 0) == 0 || message.rfind("Add", 0) == 0)
                found.push_back(message);
        return found;
    }

    std::unique_ptr<VxTracksSection> m_section;
};

// Reports only whether the component itself takes clicks; the answer for its children is fetched
// because the call demands it and then ignored.
bool takesClicks(const juce::Component& component)
{
    bool self = false;
    bool children = false;
    component.getInterceptsMouseClicks(self, children);
    return self;
}

// Returns a reference into the live project data, so a test that keeps it sees later writes by the
// row components. The track must have a gain effect, as the result is dereferenced unchecked.
VX::Data::VxProjectDataDecibelRange& trackGain(int side, int track)
{
    auto& project = dynamic_cast<VX::ProjectHandling::VxIProjectHandler&>(
                        *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>())
                        .getProjectData();
    return project.getSideRef(side)
        .getTrackRef(track)
        .getEffects()
        .getEffect<VX::Data::VxAudioEffectGain>()
        ->getAudioGain();
}

TEST_F(TracksSectionTest, RegistersItsFourCallbacksAndAttachesTheButtonsWhenRunning)
{
    auto& section = showSides({1});
    // A run level short of Running must attach nothing.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageRunLevelChanged>(Interfaceable::Initializing));
    settle();
    EXPECT_TRUE(m_commands.attached.empty());
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageRunLevelChanged>(Interfaceable::Running));
    settle();
    using Attached = std::pair<juce::Button*, VxCommandIdentifier>;
    EXPECT_THAT(m_commands.attached,
                ElementsAre(Attached{&section.getAddTracksButton(), VxCommandIdentifier::TracklistAddTracks},
                            Attached{&section.getAddSideButton(), VxCommandIdentifier::TracklistAddSide},
                            Attached{&section.getDeleteButton(), VxCommandIdentifier::TracklistDeleteItems}));
    const auto& log = m_log.messages();
    std::vector<std::string> registered;
    // Cuts each line down to the part from "Register callback for " on, so the comparison does not
    // depend on what the log puts before it. The order of registration counts as well.
    for (const auto& line : log)
        if (line.find("Register callback for ") != std::string::npos && line.find("VxTracksSection") != std::string::npos)
            registered.push_back(line.substr(line.find("Register callback for ")));
    EXPECT_THAT(registered, ElementsAre("Register callback for <TrackSelectionChanged>, Receiver:class VX::UI::VxTracksSection",
                                        "Register callback for <RunLevelChanged>, Receiver:class VX::UI::VxTracksSection",
                                        "Register callback for <SelectItem>, Receiver:class VX::UI::VxTracksSection",
                                        "Register callback for <RemoveSelectedItems>, Receiver:class VX::UI::VxTracksSection"));
}

TEST_F(TracksSectionTest, SelectionAndRemovalBuildTheEventsAUserExpects)
{
    struct Case
    {
        const char* name;
        std::vector<int> sides;
        std::vector<std::pair<int, int>> selected;
        bool remove;
        std::vector<std::string> expected;
    };
    // Side 0 is the current one, so selecting its track posts nothing. A track whose side is also
    // selected is not listed separately: side 1 and its track 0 give just "Side:1". Sides and
    // tracks are named from the highest index down, as in 1/1, 0/2, 0/0, so taking one away cannot
    // renumber those still to go.
    const Case cases[] = {
        {"track of the current side", {2, 2}, {{0, 1}}, false, {}},
        {"track of another side", {2, 2}, {{1, 0}}, false, {"SwitchCurrentSide Index:1"}},
        {"side row of another side", {2, 2, 1}, {{2, -1}}, false, {"SwitchCurrentSide Index:2"}},
        {"side 1 with a track, track 3 of side 0",
         {4, 2},
         {{0, 3}, {1, -1}, {1, 0}},
         true,
         {"RemoveSides Side:1Side/Track:0/3"}},
        {"the only track of side 0 and side 1: one removal, which names side 1 however it renumbers",
         {1, 1, 1},
         {{0, 0}, {1, -1}},
         true,
         {"RemoveSides Side:1Side/Track:0/0"}},
        {"sides 0 and 2", {1, 1, 1}, {{0, -1}, {2, -1}}, true, {"RemoveSides Side:2Side:0"}},
        {"tracks in descending order", {3, 2}, {{0, 0}, {0, 2}, {1, 1}}, true,
         {"RemoveTracks Side/Track:1/1Side/Track:0/2Side/Track:0/0"}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        showSides(test.sides);
        select(test.selected);
        auto posted = events();
        if (test.remove)
        {
            // The removal cases all select rows of more than one side, and nothing may be posted
            // for them before the delete command.
            EXPECT_THAT(posted, ElementsAre());
            m_section->handleCommandDeleteItems();
            posted = events();
            // The command must also empty the selection, so that no row stays selected for
            // something already on its way out.
            EXPECT_EQ(m_section->getTreeView().getNumSelectedItems(), 0);
        }
        EXPECT_THAT(posted, ElementsAreArray(test.expected));
        // Releases this case's section before the next one builds new sides.
        m_section.reset();
    }
}

TEST_F(TracksSectionTest, SelectingARowEnablesTheItemCommandsForIt)
{
    showSides({1, 1});
    select({{0, 0}});
    settle();
    EXPECT_THAT(m_recorder->take(), ElementsAre("17", "37[12,13,14|]"));
    select({{0, -1}});
    settle();
    // With the side row in place of the track row, only 13 changes to the other side of the bar.
    EXPECT_THAT(m_recorder->take(), ElementsAre("17", "37[12,14|13]"));
}

// A row selected while the project is processed, or still selected when processing ends, keeps its commands: the
// project's return to the disc layout does not take them away.
TEST_F(TracksSectionTest, TheItemCommandsFollowTheSelectionWhenTheLayoutIsUsableAgain)
{
    showSides({1, 1});
    select({{0, 0}});
    settle();
    m_recorder->take();
    // The section has to cope with a null event here. Entering the state can post several
    // messages, so only the last one is compared.
    m_section->StateEntry(StateId::DiscLayout, nullptr);
    settle();
    const auto posted = m_recorder->take();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), "37[11,12,13,14,15|10]");

    m_section->getTreeView().clearSelectedItems();
    settle();
    m_recorder->take();
    m_section->StateEntry(StateId::DiscLayout, nullptr);
    settle();
    // Without a selection 12, 13 and 14 move behind the bar, while 11 and 15 stay in front of it.
    EXPECT_EQ(m_recorder->take().back(), "37[11,15|10,12,13,14]");
}

TEST_F(TracksSectionTest, AddTracksGoesInAfterTheLastSelectedRowOrNowhere)
{
    showSides({2, 5});
    // The pair is the side and the position to insert at; with nothing selected both are -1.
    EXPECT_EQ(m_section->getAddTracksTarget(), std::make_pair(-1, -1));
    select({{0, 1}, {1, 4}});
    // The last selected row decides: track 4 of side 1 gives position 5, right behind it, and the
    // selection in side 0 has no say.
    EXPECT_EQ(m_section->getAddTracksTarget(), std::make_pair(1, 5));
    select({{1, -1}});
    // A side row stands before its tracks, so the position right after it is 0.
    EXPECT_EQ(m_section->getAddTracksTarget(), std::make_pair(1, 0));
    settle();
    m_recorder->take();
    // An empty list of files must not post an event even though a target is selected.
    m_section->postAddTracks({});
    EXPECT_THAT(events(), ElementsAre());
}

TEST_F(TracksSectionTest, SelectItemSelectsTheNamedRowAlone)
{
    showSides({2, 2});
    select({{0, 0}});
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageSelectItem>(VX::UI::TrackSectionItemType::Track, 1, 1));
    settle();
    ASSERT_EQ(m_section->getTreeView().getNumSelectedItems(), 1);
    // The row selected beforehand has to be gone: one item is selected, and it is the named one.
    EXPECT_EQ(m_section->getTreeView().getSelectedItem(0), &row(1, 1));

    FailedCheckRecorder failedChecks;
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageSelectItem>(VX::UI::TrackSectionItemType::Track, 1, 7));
    // Side 1 has only two tracks, so track 7 cannot be found. That ends in exactly one failed
    // check, which the recorder catches.
    settle();
    EXPECT_THAT(failedChecks.expressions(), ElementsAre("found && \"Item to select in TracksSection not found\""));
}

TEST_F(TracksSectionTest, HeaderColumnsFollowTheRowWidth)
{
    const auto columns = VX::UI::VxTracksTreeViewItemRoot::getHeaderColumns(400);
    std::vector<int> xs;
    for (const auto& column : columns)
        xs.push_back(column.second);
    EXPECT_THAT(xs, ElementsAre(13, 34, 192, 222, 272, 340));
    EXPECT_EQ(columns[2].first.toString(), "TextIdMainTracksSectionTableHeaderGain");

    // Without any track there are no side rows, and the header paints nothing.
    makeSides({0});
    // The only side has no tracks, so the root adds no row for it.
    VX::UI::VxTracksTreeViewItemRoot root(false);
    EXPECT_EQ(root.getNumSubItems(), 0);
    juce::Image image(juce::Image::ARGB, 400, 18, true);
    juce::Graphics g(image);
    root.paintItem(g, 400, 18);
    // The image starts out fully transparent, so 0 means that paintItem() left this pixel
    // untouched.
    EXPECT_EQ(pixelOf(image, 5, 9), 0u);
}

TEST_F(TracksSectionTest, GainKnobWritesOnceWhenTheGestureEnds)
{
    showSides({1});
    auto& gain = trackGain(0, 0);
    // The knob runs from 0 to 1 across this range of 24 dB: 0.6 gives -12 + 14.4 = 2.4 and 0.75
    // gives -12 + 18 = 6.
    gain.setRange(Decibel(-12.0), Decibel(12.0));
    VX::UI::VxTracksTreeViewComponentTrack rowComponent(dynamic_cast<VX::UI::VxTracksTreeViewItemTrack&>(row(0, 0)));
    auto& control = rowComponent.getGainControl();
    auto& knob = control.getKnob();

    // While the second argument is false the gesture is still going on: the label follows the
    // knob, but the stored gain stays at 0 and nothing is posted.
    knob.m_change_callback(0.6, false);
    EXPECT_EQ(control.getValueLabel().getText(), "2.4");
    EXPECT_EQ(knob.m_change_callback(0.75, false), 0.75);
    EXPECT_EQ(control.getValueLabel().getText(), "6.0");
    settle();
    EXPECT_DOUBLE_EQ(gain.get().value(), 0.0);
    EXPECT_THAT(m_recorder->take(), ElementsAre());

    // True marks the end of the gesture. Only now is the gain stored, and "22" is posted once, not
    // once for each step on the way.
    EXPECT_EQ(knob.m_change_callback(0.75, true), 0.75);
    EXPECT_DOUBLE_EQ(gain.get().value(), 6.0);
    settle();
    auto posted = m_recorder->take();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "22"), 1);
}

TEST_F(TracksSectionTest, TypedGainIsClampedAndABusyLockKeepsTheStoredGain)
{
    showSides({1});
    auto& gain = trackGain(0, 0);
    gain.setRange(Decibel(-12.0), Decibel(12.0));
    {
        VX::UI::VxTracksTreeViewComponentTrack rowComponent(dynamic_cast<VX::UI::VxTracksTreeViewItemTrack&>(row(0, 0)));
        auto& control = rowComponent.getGainControl();
        control.getValueLabel().setText("40", juce::dontSendNotification);
        // Calling the handler directly stands for the end of typing. 40 is above the range and
        // becomes 12, and both the label and the knob must show the clamped value, the knob at its
        // end position 1.0.
        control.getValueLabel().onEditorHide();
        EXPECT_DOUBLE_EQ(gain.get().value(), 12.0);
        EXPECT_EQ(control.getValueLabel().getText(), "12.0");
        EXPECT_DOUBLE_EQ(control.getKnob().getValue(), 1.0);
        settle();
        auto posted = m_recorder->take();
        EXPECT_EQ(std::count(posted.begin(), posted.end(), "22"), 1);
        // Storing the gain must leave change propagation switched on, or later changes to the
        // project would go unnoticed.
        EXPECT_TRUE(VX::Data::VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());
    }

    // A second component is built from the stored gain, so it starts at 12 dB with its knob at
    // 1.0, the state the refused edits must come back to.
    VX::UI::VxTracksTreeViewComponentTrack rowComponent(dynamic_cast<VX::UI::VxTracksTreeViewItemTrack&>(row(0, 0)));
    auto& control = rowComponent.getGainControl();
    FailedCheckRecorder failedChecks;
    Quorvin::Test::BusyNoticeRecorder notices;
    {
        ProjectDataLockHolder busy;
        // 0.25 would mean -6 dB, but the lock is taken. The callback answers with the position of
        // the stored gain, 1.0, and so turns the knob back.
        EXPECT_DOUBLE_EQ(control.getKnob().m_change_callback(0.25, true), 1.0);
        EXPECT_EQ(control.getValueLabel().getText(), "12.0");
        control.getValueLabel().setText("-3", juce::dontSendNotification);
        control.getValueLabel().onEditorHide();
        EXPECT_EQ(control.getValueLabel().getText(), "12.0");
        EXPECT_DOUBLE_EQ(control.getKnob().getValue(), 1.0);
    }
    EXPECT_DOUBLE_EQ(gain.get().value(), 12.0);
    // The user turned the knob and typed: a busy project is told, not raised as an error.
    EXPECT_THAT(failedChecks.expressions(), ElementsAre());
    // One notice for the knob and one for the typed value.
    EXPECT_EQ(notices.busyNotices(), 2);
    EXPECT_TRUE(VX::Data::VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());
    settle();
    auto posted = m_recorder->take();
    // Neither refused edit may announce a change.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "22"), 0);
}

TEST_F(TracksSectionTest, TitleEditingPausesTheCommandsAndCommitsTheTitle)
{
    showSides({1});
    auto& item = dynamic_cast<VX::UI::VxTracksTreeViewItemTrack&>(row(0, 0));
    VX::UI::VxTracksTreeViewComponentTrack rowComponent(item);
    rowComponent.setBounds(0, 0, 400, 30);
    auto& title = rowComponent.getTitleLabel();

    title.onEditorShow();
    // The label takes clicks only while it is edited. Afterwards it lets them through again, so
    // that a click on the title reaches the row.
    EXPECT_TRUE(takesClicks(title));
    title.setText("Side A opener", juce::dontSendNotification);
    title.onEditorHide();
    EXPECT_EQ(item.getTrack().getTitle(), "Side A opener");
    EXPECT_FALSE(takesClicks(title));
    // Both start with the opposite of the expected result, so values left unset would fail the
    // checks.
    bool rowSelf = true, rowChildren = false;
    rowComponent.getInterceptsMouseClicks(rowSelf, rowChildren);
    EXPECT_FALSE(rowSelf);
    EXPECT_TRUE(rowChildren);
    settle();
    EXPECT_THAT(m_recorder->take(), ElementsAre("39", "18", "40"));

    // The same title again is no change of the project.
    title.onEditorShow();
    title.onEditorHide();
    EXPECT_EQ(item.getTrack().getTitle(), "Side A opener");
    settle();
    // An edit gives 39 and 40 whether or not anything is stored; the 18 between them comes only
    // with a title that differs.
    EXPECT_THAT(m_recorder->take(), ElementsAre("39", "40"));

    FailedCheckRecorder failedChecks;
    Quorvin::Test::BusyNoticeRecorder notices;
    title.onEditorShow();
    // Typed before the lock is taken, so it is the commit that meets the busy project.
    title.setText("Lost", juce::dontSendNotification);
    {
        ProjectDataLockHolder busy;
        title.onEditorHide();
    }
    EXPECT_EQ(item.getTrack().getTitle(), "Side A opener");
    // The refused text must not stay in the label, which goes back to the stored title.
    EXPECT_EQ(title.getText(), "Side A opener");
    EXPECT_FALSE(takesClicks(title));
    EXPECT_THAT(failedChecks.expressions(), ElementsAre());
    EXPECT_THAT(notices.titles(), ElementsAre("Quorvin Is Busy"));
    settle();
    // A refused edit still ends with 40 and has no 18, since nothing was stored.
    EXPECT_THAT(m_recorder->take(), ElementsAre("39", "40"));
}

TEST_F(TracksSectionTest, SelectingATrackPostsOneSelectionChangeAndEffectChangesRebuildTheRows)
{
    showSides({2});
    auto& tree = m_section->getTreeView();
    row(0, 0).setSelected(true, true);
    row(0, 1).setSelected(true, true);
    settle();
    const auto posted = m_recorder->take();
    // Selecting the second row also deselects the first, yet there is one "17" for each of the two
    // selections and none extra for the deselection.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "17"), 2);

    // Rows show what they took when they were built; only a rebuild shows the new title.
    data().getSideRef(0).getTrackRef(1).setTitle("Renamed");
    EXPECT_EQ(dynamic_cast<VX::UI::VxTracksTreeViewItemTrack&>(row(0, 1)).getTitle(), "t01");
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageEffectSettingsChanged>());
    settle();
    // Fetched again through row(), because the rebuild replaces the items. The selection has to
    // move on to the new item of the same track.
    EXPECT_EQ(dynamic_cast<VX::UI::VxTracksTreeViewItemTrack&>(row(0, 1)).getTitle(), "Renamed");
    ASSERT_EQ(tree.getNumSelectedItems(), 1);
    EXPECT_EQ(tree.getSelectedItem(0), &row(0, 1));
}

TEST_F(TracksSectionTest, DropsAcceptAudioFilesAndFoldersWhileTracksMayBeAdded)
{
    showSides({1});
    const auto folder = m_root.getChildFile("drop");
    ASSERT_TRUE(folder.getChildFile("inner").createDirectory());
    // Every file holds just "x", so the name alone decides. The set covers an upper-case
    // extension, a hidden file, a file in a subfolder and extensions that are not accepted.
    for (const auto* name : {"b.wav", "A.FLAC", "notes.txt", "c.aiff", ".hidden.wav", "inner/d.mp3"})
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("x"));
    // A link back to the folder itself must not make the scan run round in circles.
    ASSERT_TRUE(folder.createSymbolicLink(folder.getChildFile("inner").getChildFile("loop"), true));

    auto& tree = m_section->getTreeView();
    struct Case
    {
        juce::String path;
        bool interested;
    };
    const Case cases[] = {{folder.getChildFile("A.FLAC").getFullPathName(), true},
                          {folder.getChildFile("c.aiff").getFullPathName(), false},
                          {folder.getChildFile("notes.txt").getFullPathName(), false},
                          {folder.getFullPathName(), true}};
    for (const auto& test : cases)
        EXPECT_EQ(tree.isInterestedInFileDrag(juce::StringArray(test.path)), test.interested) << test.path;
    // Without the command to add tracks even a folder that was accepted a moment ago is refused.
    m_commands.enabled.clear();
    EXPECT_FALSE(tree.isInterestedInFileDrag(juce::StringArray(folder.getFullPathName())));

    const auto files = VX::UI::VxTracksTreeView::filterDroppedFiles(
        juce::StringArray(folder.getFullPathName(), folder.getChildFile("c.aiff").getFullPathName()));
    juce::StringArray names;
    for (const auto& file : files)
        names.add(file.getRelativePathFrom(folder));
    // The hidden file and c.aiff are left out, the latter although it was also dropped by itself.
    // d.mp3 is found in the subfolder and listed once, even though the link leads back to it.
    EXPECT_EQ(names.joinIntoString(","), "A.FLAC,b.wav,inner/d.mp3");
}
} // namespace
} // namespace Quorvin::Test
