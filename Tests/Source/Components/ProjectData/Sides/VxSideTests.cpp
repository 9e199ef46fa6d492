/*
 * Tests a record side as the owner of its tracks, issues, buffers and label. The thread through
 * most tests is the sample count in the side's metadata, which has to equal the sum over the
 * tracks after each change of the list and is announced once per change. Calls that are refused
 * must leave the titles, the count and the notifications as they were. Where a test looks at
 * notifications, a recording client is made at the point from which changes count, usually after
 * the side has been filled.
 */
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"

#include <gmock/gmock.h>

#include <limits>
#include <stdexcept>

using namespace VX::Data;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
class VxSideTest : public Quorvin::Test::ProjectDataFixture
{
protected:
    // A side with the tracks t0, t1, ... of 100, 200, ... samples.
    VxSide sideWithTracks(int count)
    {
        // The lengths make the sums easy to check: two tracks give 100 + 200 = 300 samples and
        // four give 1000.
        VxSide side;
        for (int index = 0; index < count; ++index)
            side.addTrack(track("t" + juce::String(index), 100 * (index + 1)));
        return side;
    }

    // Picks the item changes out of what the client recorded, in their order, and skips other
    // kinds of notification. The source says how the value came to change.
    static std::vector<std::pair<ItemId, int>> itemChanges(const Quorvin::Test::RecordingClient& client)
    {
        std::vector<std::pair<ItemId, int>> changes;
        for (const auto& record : client.records())
            if (const auto* item = dynamic_cast<const VxNotificationData_Item*>(record.get()))
                changes.emplace_back(item->getItemId(), item->getSource());
        return changes;
    }

    // A reference to the project handler's own list, so it also shows files added after this call.
    std::vector<juce::String>& deletedFiles() { return m_project_handler->m_deleted; }
};

// The numbers getSource() gives: the count that follows the tracks arrives as an assignment, a
// label set through setLabel() as a setter's change.
constexpr int Assignment = 2;
constexpr int Setter = 3;
} // namespace

TEST_F(VxSideTest, ANewSideIsAnEmptySideA)
{
    const VxSide side;
    EXPECT_EQ(side.getLabel(), "A");
    EXPECT_EQ(sampleCountOf(side), 0);
    EXPECT_EQ(side.getMetadata().m_used_capacity.get(), 0.0);
    EXPECT_EQ(side.getTrackCount(), 0);
    EXPECT_EQ(side.getIssueContainer().getIssueCount(), 0u);
    // The map has its four entries even without issues, so its size says nothing about how many
    // there are.
    EXPECT_EQ(side.getIssueContainer().getIssueMap().size(), 4u);
    EXPECT_EQ(side.getGrooveBuffer().getSampleBuffer().getNumChannels(), 4);
    EXPECT_EQ(side.getGrooveBuffer().getNumSamples(), 0);
    EXPECT_EQ(side.getPreviewAudio().getNumChannels(), 2);
    EXPECT_TRUE(side.getGrooveStatistics().isEmpty());
    EXPECT_EQ(side.getMemorySize(), 0);
    EXPECT_NE(side.getEffects().getEffectByType(VxEffectId::Gain), nullptr);
    // Each new side gets an id of its own. A copy keeps the id, as the last test shows.
    EXPECT_NE(VxSide().getId(), side.getId());
}

TEST_F(VxSideTest, TheSampleCountFollowsTheTracksAsTheyComeAndGo)
{
    VxSide side;
    Quorvin::Test::RecordingClient client;
    side.addTrack(track("t0", 1000));
    side.addTrack(track("t1", 500));
    EXPECT_EQ(sampleCountOf(side), 1500);
    EXPECT_EQ(side.insertTrack(1, track("t2", 200)).getTitle(), "t2");
    EXPECT_EQ(side.insertTrack(3, track("t3", 50)).getTitle(), "t3") << "an index equal to the count appends";
    EXPECT_THAT(titlesOf(side), ElementsAre("t0", "t2", "t1", "t3"));
    // 1000 + 500 + 200 + 50. Removing t0 then takes its 1000 away and leaves 750.
    EXPECT_EQ(sampleCountOf(side), 1750);
    side.removeTrack(0);
    EXPECT_EQ(sampleCountOf(side), 750);
    EXPECT_THAT(titlesOf(side), ElementsAre("t2", "t1", "t3"));

    // Two tracks added, two inserted and one removed make five changes. The client is asked before
    // removeAllTracks(), which is therefore not among them.
    const std::vector<std::pair<ItemId, int>> expected(5, {ItemId::AudioSampleCount, Assignment});
    EXPECT_THAT(itemChanges(client), ElementsAreArray(expected)) << "each change of the list assigns the count once";

    side.removeAllTracks();
    EXPECT_EQ(side.getTrackCount(), 0);
    EXPECT_EQ(sampleCountOf(side), 0);
    EXPECT_TRUE(deletedFiles().empty()) << "tracks of other sides may play them: the project decides";
    EXPECT_TRUE(m_work.getChildFile("t1.wav").existsAsFile());
}

TEST_F(VxSideTest, AnInsertOutsideTheTrackListThrowsAndChangesNothing)
{
    auto side = sideWithTracks(2);
    Quorvin::Test::RecordingClient client;
    // With two tracks, index 2 would still append, so 3 is the first one too large.
    for (const int index : {-1, 3, 100})
    {
        SCOPED_TRACE(index);
        EXPECT_THROW(side.insertTrack(index, track("x", 50)), std::out_of_range);
        EXPECT_THAT(titlesOf(side), ElementsAre("t0", "t1"));
        EXPECT_EQ(sampleCountOf(side), 300);
    }
    EXPECT_TRUE(itemChanges(client).empty());
}

TEST_F(VxSideTest, ATrackWhoseMasterFileIsMissingIsStillRemoved)
{
    VxSide side;
    side.addTrack(track("gone", 100));
    side.addTrack(track("kept", 50));
    // Removal must not depend on the file: the side takes the track off its list and lowers the
    // count although the audio is gone.
    ASSERT_TRUE(m_work.getChildFile("gone.wav").deleteFile());
    side.removeTrack(0);
    EXPECT_THAT(titlesOf(side), ElementsAre("kept"));
    EXPECT_EQ(sampleCountOf(side), 50);
    // An index equal to the count is valid for an insert but not for a removal, so with one track
    // left 1 is refused.
    EXPECT_THROW(side.removeTrack(1), std::out_of_range);
    EXPECT_EQ(side.getTrackCount(), 1);
    EXPECT_TRUE(deletedFiles().empty());
}

// The sum is kept in an int: a side at its bound refuses one sample more instead of wrapping to a negative count.
TEST_F(VxSideTest, ATrackThatWouldTakeTheSidePastItsBoundIsRefusedAndChangesNothing)
{
    constexpr int largest = std::numeric_limits<int>::max();
    VxSide side;
    side.addTrack(VxTrack("a.wav", "a", 0, largest - 10));
    // The bound itself may be reached: 10 more gives exactly the largest int, 11 would be one too
    // many. A negative number is refused although the sum would fit.
    EXPECT_TRUE(side.canTakeSamples(10));
    EXPECT_FALSE(side.canTakeSamples(11));
    EXPECT_FALSE(side.canTakeSamples(-1));
    Quorvin::Test::RecordingClient client;
    // Both ways of adding a track are checked, with a length_error instead of the out_of_range
    // used for bad positions.
    EXPECT_THROW(side.addTrack(VxTrack("b.wav", "b", 0, 11)), std::length_error);
    EXPECT_THROW(side.insertTrack(0, VxTrack("b.wav", "b", 0, largest)), std::length_error);
    EXPECT_THAT(titlesOf(side), ElementsAre("a"));
    EXPECT_EQ(sampleCountOf(side), largest - 10);
    EXPECT_TRUE(itemChanges(client).empty());

    side.insertTrack(0, VxTrack("c.wav", "c", 0, 10));
    EXPECT_EQ(sampleCountOf(side), largest);
    EXPECT_EQ(side.getTracksSampleCount(), largest);
    // The track c went in at the front, so index 1 is now the large one, and only the 10 samples
    // of c remain.
    side.removeTrack(1);
    EXPECT_EQ(sampleCountOf(side), 10);
}

TEST_F(VxSideTest, MovingATrackTreatsTheTargetAsAnInsertionPointAndNotifiesNothing)
{
    struct Case
    {
        int from;
        int to;
        std::vector<std::string> order;
    };
    // The target counts positions before the track is taken out. Moving 0 to 3 means in front of
    // t3, which gives t1, t2, t0, t3. From 1, both 1 and 2 leave the order as it is, and 4 means
    // behind the last track.
    const std::vector<Case> cases{
        {1, 1, {"t0", "t1", "t2", "t3"}}, {1, 2, {"t0", "t1", "t2", "t3"}}, {0, 4, {"t1", "t2", "t3", "t0"}},
        {0, 3, {"t1", "t2", "t0", "t3"}}, {3, 0, {"t3", "t0", "t1", "t2"}}, {2, 1, {"t0", "t2", "t1", "t3"}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::to_string(testCase.from) + " -> " + std::to_string(testCase.to));
        auto side = sideWithTracks(4);
        Quorvin::Test::RecordingClient client;
        side.moveTrack(testCase.from, testCase.to);
        EXPECT_THAT(titlesOf(side), ElementsAreArray(testCase.order));
        EXPECT_TRUE(client.records().empty());
        EXPECT_EQ(sampleCountOf(side), 1000);
    }
}

TEST_F(VxSideTest, TrackAccessOutsideTheListFailsAfterItsAssertion)
{
    auto side = sideWithTracks(2);
    const auto& constSide = side;
    // The log must hold the condition exactly as the source spells it, so rewording either
    // assertion breaks this test. The const access asserts both bounds, the other one only the
    // upper.
    const std::string constExpression =
        "Expression failed     : index >= 0 && index < static_cast<int>(m_tracks.size())";
    const std::string expression = "Expression failed     : index < static_cast<int>(m_tracks.size())";

    EXPECT_THROW(constSide.getTrackRefConst(-1), std::out_of_range);
    EXPECT_TRUE(m_log.contains(constExpression));
    EXPECT_TRUE(m_log.contains("VX::Data::VxSide::getTrackRefConst()"));

    // Without this the message of the const access would still be there, and the check that a
    // negative index logs nothing would fail.
    m_log.clear();
    EXPECT_THROW(side.getTrackRef(-1), std::out_of_range);
    EXPECT_FALSE(m_log.contains("Expression failed")) << "a negative index is not asserted";
    EXPECT_THROW(side.getTrackRef(2), std::out_of_range);
    EXPECT_TRUE(m_log.contains(expression));
    EXPECT_EQ(side.getTrackRef(1).getTitle(), "t1");
}

TEST_F(VxSideTest, LabelMemoryAndIssuesBelongToTheSide)
{
    auto side = sideWithTracks(1);
    Quorvin::Test::RecordingClient client;
    side.setLabel("B");
    EXPECT_EQ(side.getLabel(), "B");
    EXPECT_THAT(itemChanges(client), ElementsAre(std::make_pair(ItemId::SideLabel, Setter)));

    side.getTrackRef(0).getMasterAudio().setSize(2, 100);
    side.getGrooveBuffer().setSize(10, false);
    side.getPreviewAudio().setSize(2, 5);
    side.getGrooveStatistics().add(VxGrooveAnalysisWindow{}, VxGrooveAnalysisWindow{});
    // Four bytes for each value: 22 for the two windows in the statistics, 40 in the groove buffer
    // and 10 in the preview make 288, and the track's audio of 2 channels by 100 samples adds 800,
    // in all 1088.
    EXPECT_EQ(side.getMemorySize(), 4 * (11 * 2 + 4 * 10 + 2 * 5) + 8 * 100);

    side.getIssueContainer().getIssueMap().at(VxAnalysisParameter::Land).emplace_back();
    side.getIssueContainer().getIssueMap().at(VxAnalysisParameter::Width).emplace_back();
    // Copied before the issues are cleared, so that the copy's two issues show that the containers
    // are separate.
    const auto copy = side;
    side.clearIssues();
    EXPECT_EQ(side.getIssueContainer().getIssueCount(), 0u);
    EXPECT_EQ(side.getIssueContainer().getIssueMap().size(), 4u);
    EXPECT_EQ(copy.getIssueContainer().getIssueCount(), 2u) << "a copy keeps its own issues";
    EXPECT_EQ(copy.getMemorySize(), side.getMemorySize());
    EXPECT_EQ(copy.getId(), side.getId());
}
