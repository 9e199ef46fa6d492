/*
 * Checks that a project keeps its sides, labels, tracks and sample counts consistent while they
 * are added, moved and removed. Tests fill a project with titled tracks, run one operation and
 * compare the titles side by side with the expected layout. Operations that must fail are followed
 * by the same comparison with the layout from before, so a half-finished change is noticed. The
 * fixture's log and its record of deleted master files are shared by the steps of a test, which is
 * why the log is cleared before a message is expected in it.
 */
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "ProjectDataFixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <limits>
#include <stdexcept>

using namespace VX::Data;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
using SideTitles = std::vector<std::vector<std::string>>;

// The order of the entries is kept, because moved tracks arrive at their target in the order of
// the selection and not in the order of their old positions.
juce::Array<VxSideTrackPosition> selectionOf(std::initializer_list<VxSideTrackPosition> tracks)
{
    juce::Array<VxSideTrackPosition> selection;
    for (const auto& entry : tracks)
        selection.add(entry);
    return selection;
}

class VxProjectDataTest : public Quorvin::Test::ProjectDataFixture
{
protected:
    // Sides labelled A, B, ... holding tracks of 100 samples with the given titles.
    void fill(VxProjectData& project, const SideTitles& sides)
    {
        for (std::size_t index = 0; index < sides.size(); ++index)
        {
            // A project starts with one side, so the first list goes into side 0 and each further
            // list adds a side. Filling works the same after clear() or resetSides(), which also
            // leave one side.
            auto& side = index == 0 ? project.getSideRef(0) : project.addSide();
            for (const auto& title : sides[index])
                side.addTrack(track(title));
        }
    }

    static SideTitles titlesOfSides(const VxProjectData& project)
    {
        SideTitles titles;
        for (const auto& side : project.getSides())
            titles.push_back(titlesOf(side));
        return titles;
    }

    static std::vector<std::string> labelsOf(const VxProjectData& project)
    {
        std::vector<std::string> labels;
        for (const auto& side : project.getSides())
            labels.push_back(side.getLabel().toStdString());
        return labels;
    }

    static int labelChanges(const Quorvin::Test::RecordingClient& client)
    {
        int count = 0;
        // Records of other notification types fail the cast and are skipped. The && binds before
        // the conditional operator, so a record adds 1 when both the item id and the source match,
        // and 0 otherwise.
        for (const auto& record : client.records())
            if (const auto* item = dynamic_cast<const VxNotificationData_Item*>(record.get()))
                count += item->getItemId() == ItemId::SideLabel && item->getSource() == 3 ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(VxProjectDataTest, ANewProjectHasOneEmptySideA)
{
    const VxProjectData project;
    EXPECT_EQ(project.getSideCount(), 1);
    EXPECT_THAT(labelsOf(project), ElementsAre("A"));
    EXPECT_TRUE(project.hasNoTracks());
    EXPECT_EQ(project.getMetadata().getProjectTitle(), "New Project");
}

TEST_F(VxProjectDataTest, SidesAreAddedUpToTheConfiguredMaximumAndLabelledByPosition)
{
    VxProjectData project;
    // Created after the project, so labelling the first side during construction is not among its
    // records.
    Quorvin::Test::RecordingClient client;
    // One side exists, so three calls add B, C and D. The fourth finds the limit of four reached
    // and returns the last side without labelling anything, which gives three label changes for
    // four calls.
    for (int call = 0; call < 4; ++call)
    {
        const auto* added = &project.addSide();
        EXPECT_EQ(added, &project.getSides().back());
    }
    EXPECT_THAT(labelsOf(project), ElementsAre("A", "B", "C", "D"));
    EXPECT_EQ(labelChanges(client), 3) << "each added side is labelled with a notification";
    EXPECT_EQ(project.addSide().getLabel(), "D") << "at the limit the last side comes back";
    EXPECT_EQ(project.getSideCount(), 4);

    using MaxSides = VX::Config::VxConfigItemTypeOf<VX::Config::VxConfigItemId::MaxSideCount>::type;
    // Four sides exist already, so raising the limit to 5 leaves room for exactly one more in the
    // same project.
    VX::Config::getConfigItem<MaxSides>(VX::Config::VxConfigItemId::MaxSideCount)->set(5, 0, 0);
    EXPECT_EQ(project.addSide().getLabel(), "E") << "the maximum is read on every call";
}

TEST_F(VxProjectDataTest, RemovingASideRelabelsTheRestAndTheLastSideStays)
{
    VxProjectData project;
    fill(project, {{"a"}, {"b"}, {"c"}});
    // Labels follow the position, so they cannot show which side survived a removal. The ids can:
    // the side once labelled B is labelled A afterwards but keeps its id.
    const auto formerB = project.getSideRef(1).getId();
    const auto formerC = project.getSideRef(2).getId();

    // Created after filling, so that the labels given to the added sides do not count towards the
    // two expected below.
    Quorvin::Test::RecordingClient client;
    project.removeSide(0);
    EXPECT_THAT(labelsOf(project), ElementsAre("A", "B"));
    EXPECT_EQ(project.getSideRef(0).getId(), formerB);
    EXPECT_EQ(project.getSideRef(1).getId(), formerC);
    EXPECT_THAT(titlesOfSides(project), ElementsAre(ElementsAre("b"), ElementsAre("c")));
    EXPECT_EQ(labelChanges(client), 2) << "every remaining side is relabelled, changed or not";

    // The first call leaves one side, so the second one meets the last side and has no effect: its
    // track "b" stays as well.
    project.removeSide(1);
    project.removeSide(0);
    EXPECT_THAT(titlesOfSides(project), ElementsAre(ElementsAre("b"))) << "the last side is kept";
    EXPECT_TRUE(m_project_handler->m_deleted.empty()) << "removing sides deletes no master file";
}

TEST_F(VxProjectDataTest, ClearAndResetLeaveOneEmptySideA)
{
    VxProjectData project;
    project.getMetadata().m_project_title.set("Old", 0, 0);
    const auto oldId = project.getMetadata().m_project_id.get();
    fill(project, {{"a"}, {"b", "c"}, {"d"}});
    // A label that does not match the position makes the check meaningful: "A" afterwards proves
    // that the remaining side was labelled anew. The same is done with "Q" before resetSides().
    project.getSideRef(0).setLabel("Z");

    project.clear();
    EXPECT_THAT(labelsOf(project), ElementsAre("A"));
    EXPECT_TRUE(project.hasNoTracks());
    EXPECT_EQ(project.getMetadata().getProjectTitle(), "New Project");
    // A cleared project counts as a new one and gets a new id, not just the default title.
    EXPECT_NE(project.getMetadata().m_project_id.get(), oldId);

    fill(project, {{"e"}, {"f"}});
    project.getSideRef(0).setLabel("Q");
    project.resetSides();
    EXPECT_THAT(labelsOf(project), ElementsAre("A"));
    EXPECT_TRUE(project.hasNoTracks());
}

TEST_F(VxProjectDataTest, SideAccessOutsideTheListFailsAndOnlyTooLargeIndicesAreAsserted)
{
    VxProjectData project;
    const std::string expression = "Expression failed     : index < static_cast<int>(m_sides.size())";
    m_log.clear();
    // The assertion compares signed numbers and tests the upper bound alone, so -1 passes it
    // without a log entry. The exception comes from the access to the list itself.
    EXPECT_THROW(project.getSideRef(-1), std::out_of_range);
    EXPECT_FALSE(m_log.contains("Expression failed"));
    // With one side, index 1 fails the assertion. In this setup a failed assertion is logged and
    // execution goes on, so the caller still gets the out_of_range exception.
    EXPECT_THROW(project.getSideRef(1), std::out_of_range);
    EXPECT_TRUE(m_log.contains(expression));
    EXPECT_TRUE(m_log.contains("VX::Data::VxProjectData::getSideRef()"));
    // Without clearing, the entry of the previous call would remain in the log next to that of
    // getSideRefConst.
    m_log.clear();
    EXPECT_THROW(project.getSideRefConst(1), std::out_of_range);
    EXPECT_TRUE(m_log.contains("VX::Data::VxProjectData::getSideRefConst()"));
}

TEST_F(VxProjectDataTest, TracksMoveWithinAndBetweenSides)
{
    struct Case
    {
        const char* name;
        SideTitles before;
        std::function<void(VxProjectData&)> move;
        SideTitles after;
    };
    // A target index refers to the list as it was before the move. Moving t0 to index 3 puts it in
    // front of t3, which makes it the third track once its old place has closed up. Moving t3 to 0
    // needs no such shift. For a selection the same holds: t3 and t0 moved to index 2 land
    // together in front of t2. moveTrack treats an index past the end, such as 7, as the end.
    const std::vector<Case> cases{
        {"forward within a side", {{"t0", "t1", "t2", "t3"}}, [](auto& p) { p.moveTrack(0, 0, 0, 3); },
         {{"t1", "t2", "t0", "t3"}}},
        {"backward within a side", {{"t0", "t1", "t2", "t3"}}, [](auto& p) { p.moveTrack(0, 3, 0, 0); },
         {{"t3", "t0", "t1", "t2"}}},
        {"beyond the target's end", {{"t0", "t1"}, {"u0"}}, [](auto& p) { p.moveTrack(0, 0, 1, 7); },
         {{"t1"}, {"u0", "t0"}}},
        {"into another side", {{"t0", "t1"}, {"u0", "u1"}}, [](auto& p) { p.moveTrack(0, 1, 1, 1); },
         {{"t0"}, {"u0", "t1", "u1"}}},
        {"a selection from two sides", {{"t0", "t1", "t2"}, {"u0", "u1"}},
         [](auto& p) { p.moveTracksToSide(selectionOf({{1, 0}, {0, 2}}), {0, 1}); }, {{"t0", "u0", "t2", "t1"}, {"u1"}}},
        {"a selection within its side", {{"t0", "t1", "t2", "t3"}},
         [](auto& p) { p.moveTracksToSide(selectionOf({{0, 3}, {0, 0}}), {0, 2}); }, {{"t1", "t3", "t0", "t2"}}},
        {"a selection to the end of another side", {{"t0", "t1", "t2"}, {"u0"}, {"v0", "v1"}},
         [](auto& p) { p.moveTracksToSide(selectionOf({{2, 1}, {0, 0}, {0, 2}}), {1, 1}); },
         {{"t1"}, {"u0", "v1", "t0", "t2"}, {"v0"}}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        VxProjectData project;
        fill(project, testCase.before);
        testCase.move(project);
        EXPECT_EQ(titlesOfSides(project), testCase.after);
        // Each track has 100 samples, so a side's count must be 100 times its tracks. A move that
        // shifted a track without its samples would fail here although the titles are right.
        for (const auto& side : project.getSides())
            EXPECT_EQ(sampleCountOf(side), 100 * side.getTrackCount()) << side.getLabel();
        EXPECT_TRUE(m_project_handler->m_deleted.empty()) << "moved tracks keep their master files";
    }
}

TEST_F(VxProjectDataTest, AnInvalidTrackSelectionThrowsBeforeAnyTrackMoves)
{
    struct Case
    {
        const char* name;
        std::vector<VxSideTrackPosition> selection;
        VxSideTrackPosition target;
    };
    // Side 0 holds three tracks and side 1 holds two, so {1, 2} and {0, 4} are just out of reach.
    // Most faulty selections begin with a valid entry: checking entries one at a time while moving
    // would already have taken u0 away. A position past the end is an error here, whereas
    // moveTrack accepts it.
    const std::vector<Case> cases{
        {"a track twice", {{1, 0}, {1, 0}}, {0, 0}},
        {"a track twice on the target side", {{0, 1}, {1, 0}, {0, 1}}, {0, 0}},
        {"a track beyond its side", {{1, 0}, {1, 2}}, {0, 1}},
        {"a negative track index", {{1, 0}, {1, -1}}, {0, 1}},
        {"a side beyond the list", {{1, 0}, {2, 0}}, {0, 1}},
        {"a negative side", {{1, 0}, {-1, 0}}, {0, 1}},
        {"a position beyond the target side", {{1, 0}}, {0, 4}},
        {"a negative position", {{1, 0}}, {0, -1}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        VxProjectData project;
        fill(project, {{"t0", "t1", "t2"}, {"u0", "u1"}});
        juce::Array<VxSideTrackPosition> selection;
        for (const auto& entry : testCase.selection)
            selection.add(entry);
        // std::out_of_range derives from std::logic_error, so this one expectation covers both
        // kinds of failure.
        EXPECT_THROW(project.moveTracksToSide(selection, testCase.target), std::logic_error);
        EXPECT_EQ(titlesOfSides(project), SideTitles({{"t0", "t1", "t2"}, {"u0", "u1"}}));
        for (const auto& side : project.getSides())
            EXPECT_EQ(sampleCountOf(side), 100 * side.getTrackCount()) << side.getLabel();
    }
}

TEST_F(VxProjectDataTest, AMoveToASideOutsideTheListChangesNothing)
{
    VxProjectData project;
    fill(project, {{"t0", "t1"}});
    // The selected track is valid and the target side is not. The target has to be checked before
    // the track is taken out, or the track would be lost with the exception.
    EXPECT_THROW(project.moveTracksToSide(selectionOf({{0, 0}}), {3, 0}), std::out_of_range);
    EXPECT_EQ(titlesOfSides(project), SideTitles({{"t0", "t1"}}));
    EXPECT_THROW(project.moveTrack(0, 0, 2, 0), std::out_of_range);
    // A single move asserts its target under its own parameter name, so the log tells it apart
    // from a failed getSideRef.
    EXPECT_TRUE(m_log.contains("Expression failed     : to_side_index < static_cast<int>(m_sides.size())"));
    EXPECT_EQ(titlesOfSides(project), SideTitles({{"t0", "t1"}}));
}

TEST_F(VxProjectDataTest, AMoveThatWouldTakeItsTargetSidePastTheBoundIsRefusedAndChangesNothing)
{
    constexpr int largest = std::numeric_limits<int>::max();
    struct Case
    {
        const char* name;
        std::function<void(VxProjectData&)> move;
        bool refused;
    };
    // Side A holds the bound less 100, B 60 and 50 samples, C 200.
    const std::vector<Case> cases{
        {"one track to the full side", [](auto& p) { p.moveTrack(1, 0, 0, 0); }, false},
        {"one track past the end of the full side", [](auto& p) { p.moveTrack(1, 0, 0, 9); }, false},
        {"two tracks from two sides, each of which would fit alone",
         [](auto& p) { p.moveTracksToSide(selectionOf({{1, 0}, {2, 0}}), {0, 1}); }, true},
        {"two tracks of one side, each of which would fit alone",
         [](auto& p) { p.moveTracksToSide(selectionOf({{1, 1}, {1, 0}}), {0, 0}); }, true},
        {"the full side's tracks within it", [](auto& p) { p.moveTracksToSide(selectionOf({{0, 1}}), {0, 0}); },
         false},
        {"the full side's long track to another side", [](auto& p) { p.moveTrack(0, 0, 2, 0); }, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        VxProjectData project;
        // These tracks are built directly from a name and sample numbers, which allows a length
        // close to the largest int without audio of that size.
        project.getSideRef(0).addTrack(VxTrack("full.wav", "full", 0, largest - 150));
        project.getSideRef(0).addTrack(VxTrack("a2.wav", "a2", 0, 50));
        project.addSide().addTrack(VxTrack("b.wav", "b", 0, 60));
        project.getSideRef(1).addTrack(VxTrack("b2.wav", "b2", 0, 50));
        project.addSide().addTrack(VxTrack("c.wav", "c", 0, 200));
        // Taken after filling, so it serves both as the layout a refused move must leave and as
        // the one an accepted move must change.
        const auto before = titlesOfSides(project);
        m_log.clear();
        if (testCase.refused)
        {
            EXPECT_THROW(testCase.move(project), VX::ErrorHandling::VxError);
            EXPECT_EQ(titlesOfSides(project), before);
            EXPECT_TRUE(m_log.contains("ErrorCode::Project::SideSampleCountExceeded"));
        }
        else
        {
            // An accepted move must also alter the titles. Without that check, a move that was
            // silently ignored would pass.
            testCase.move(project);
            EXPECT_NE(titlesOfSides(project), before);
        }
        for (const auto& side : project.getSides())
        {
            // An int sum past the bound could wrap to a negative number, so the sign is checked as
            // well as the agreement with the sum over the tracks.
            EXPECT_GE(sampleCountOf(side), 0) << side.getLabel();
            EXPECT_EQ(sampleCountOf(side), side.getTracksSampleCount()) << side.getLabel();
        }
    }
}

// Tracks of several sides may play one master file (the tracks of one file's cue points, moved apart).
TEST_F(VxProjectDataTest, AMasterFileIsDeletedOnlyWhenNoTrackOfAnySidePlaysIt)
{
    VxProjectData project;
    project.getSideRef(0).addTrack(track("mark1", 100, "master.wav"));
    project.addSide().addTrack(track("mark3", 100, "master.wav"));
    project.getSideRef(1).addTrack(track("solo"));
    // The returned track is dropped on purpose: its file is wanted in the work folder while no
    // side plays it.
    track("unused");
    track("gone");
    // Leaves a name that is passed for deletion below but has no file behind it.
    ASSERT_TRUE(m_work.getChildFile("gone.wav").deleteFile());

    // The track has to leave the project first, because the tracks still on the sides decide
    // whether a file is played.
    project.getSideRef(0).removeTrack(0);
    // One call covers three outcomes: master.wav is kept because side B plays it, unused.wav is
    // deleted at its first mention and no longer exists at the second, and gone.wav is passed
    // over.
    project.deleteMasterFilesNoLongerPlayed({"master.wav", "unused.wav", "unused.wav", "gone.wav"});
    EXPECT_TRUE(project.isMasterFilePlayed("master.wav"));
    EXPECT_TRUE(m_work.getChildFile("master.wav").existsAsFile()) << "side B still plays it";
    EXPECT_FALSE(m_work.getChildFile("unused.wav").exists());
    EXPECT_THAT(m_project_handler->m_deleted, ElementsAre("unused.wav")) << "once, and nothing for a missing file";

    // Removes the last track that plays master.wav. The removal itself leaves the file alone; the
    // call after it deletes the file.
    project.getSideRef(1).removeTrack(0);
    project.deleteMasterFilesNoLongerPlayed({"master.wav"});
    EXPECT_FALSE(project.isMasterFilePlayed("master.wav"));
    EXPECT_FALSE(m_work.getChildFile("master.wav").exists());
    // solo.wav was not named in either call, and its track is still on side B.
    EXPECT_TRUE(m_work.getChildFile("solo.wav").existsAsFile());
}
