/*
 * Checks how the tree of item groups grows while data classes are constructed. A begin marker
 * opens a group, items constructed after it register in the open group, and the end marker closes
 * it and makes its parent current again. A group gets its place in the tree when it is first
 * opened, and later openings return to that place, so construction order decides many of the
 * expected results. The fixture swaps in its own handler, which the markers then use, and the
 * tests read the tree back through it or drive it with direct begin and end calls. Nodes are
 * shared between threads, but the open group belongs to one thread.
 */
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataItemGroupHandler.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "ScopedItemGroupHandler.h"

#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace VX::Data;
using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using VX::Util::VxAssertionMode;
using VX::Util::VxTemporaryAssertionModeChanger;

namespace
{
// Small data classes in the shape of the program's own: a settings tree with nested groups and effects.
struct FakeLatheSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectLatheSettings);
    VxProjectDataInt peakVelocity{ItemId::PeakVelocity};
    VxProjectDataBool automation{ItemId::AutomationEnabled};
    VX_DATA_CLASS_END(ItemGroupId::ProjectLatheSettings);
};

// Used alone, under the layout settings and inside FakeSide; whichever is constructed first
// determines the parent of this group for the rest of the test.
struct FakeGrooveSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectGrooveSettings);
    VxProjectDataInt basicWidth{ItemId::BasicWidth};
    VX_DATA_CLASS_END(ItemGroupId::ProjectGrooveSettings);
};

struct FakeLayoutSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::LayoutSettings);
    VxProjectDataInt layout{ItemId::RecordLayout};
    FakeLatheSettings lathe;
    FakeGrooveSettings groove;
    VX_DATA_CLASS_END(ItemGroupId::LayoutSettings);
};

struct FakeProjectSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectSettings);
    VxProjectDataBool match{ItemId::ProjectSettingsMatchPreset};
    FakeLayoutSettings layout;
    // Declared after the nested class on purpose: it lands in the project group only if closing
    // the layout group made its parent current again.
    VxProjectDataInt units{ItemId::DisplayUnits};
    VX_DATA_CLASS_END(ItemGroupId::ProjectSettings);
};

// An outer class whose nested class may already be known elsewhere.
struct FakeSide
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::SideData);
    VxProjectDataString label{ItemId::SideLabel};
    FakeGrooveSettings groove;
    // Registers in whatever group is open once groove has closed, which is SideData only if the
    // groove group was not known before.
    VxProjectDataInt samples{ItemId::AudioSampleCount};
    VX_DATA_CLASS_END(ItemGroupId::SideData);
};

struct FakeEffectBase
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::AudioEffectsBase);
    VxProjectDataBool enabled{ItemId::EffectEnabled};
    VxProjectDataInt type{ItemId::EffectType};
    VX_DATA_CLASS_END(ItemGroupId::AudioEffectsBase);
};

// The base class is constructed first, so its group has opened and closed before the sub class
// marker runs. That marker copies the base group's items into the gain group, ahead of the gain
// item itself.
struct FakeGain : FakeEffectBase
{
    VX_DATA_SUB_CLASS_BEGIN(ItemGroupId::AudioEffectGain);
    VxProjectDataDecibelRange gain{ItemId::AudioGain};
    VX_DATA_SUB_CLASS_END(ItemGroupId::AudioEffectGain);
};

struct FakeEffectsContainer
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::AudioEffectsContainer);
    FakeGain first;
    // A second effect of the same kind opens both groups again, which shows what a repeated
    // opening adds.
    FakeGain second;
    VX_DATA_CLASS_END(ItemGroupId::AudioEffectsContainer);
};

ItemGroupLocationInfo info(ItemGroupId groupId)
{
    return ItemGroupLocationInfo(groupId, VX_DATA_CLASS_LOCATION());
}

std::vector<ItemGroupId> childGroups(const VxProjectDataItemGroupHandler::NodePtr& node)
{
    std::vector<ItemGroupId> ids;
    for (const auto& child : node->getChildren())
        ids.push_back(child->getGroupId());
    return ids;
}

// The group must already be known, since getGroupNode returns an empty pointer otherwise and is
// dereferenced here unchecked. The result refers to the node's own list and is not a copy.
const std::vector<ItemId>& itemsOf(VxProjectDataItemGroupHandler& handler, ItemGroupId groupId)
{
    return handler.getGroupNode(groupId)->getItemIdGroup()->getItemIds();
}

class VxProjectDataItemGroupHandlerTest : public testing::Test
{
protected:
    // Googletest creates a new fixture object for each test, so the tests do not see each other's
    // groups.
    Quorvin::Test::ScopedItemGroupHandler m_handler;
};
} // namespace

TEST_F(VxProjectDataItemGroupHandlerTest, FirstConstructionBuildsTheNestingAndRepeatsAddNothing)
{
    FakeProjectSettings settings;
    FakeProjectSettings again;

    // Holds only if each begin marker met its end marker, nested classes included.
    EXPECT_FALSE(m_handler->isGroupOpen());
    const auto topLevel = m_handler->getTopLevelNodes();
    ASSERT_EQ(topLevel.size(), 1u);
    const auto& root = topLevel[0];
    EXPECT_EQ(root->getGroupId(), ItemGroupId::ProjectSettings);
    // Only a top-level node returns itself here. The nested layout node below returns an empty
    // pointer, so this call does not climb to the root.
    EXPECT_EQ(root->getTopLevelNode(), root);
    EXPECT_FALSE(root->getParent());
    EXPECT_THAT(root->getItemIdGroup()->getItemIds(),
                ElementsAre(ItemId::ProjectSettingsMatchPreset, ItemId::DisplayUnits));
    EXPECT_THAT(childGroups(root), ElementsAre(ItemGroupId::LayoutSettings));

    const auto layout = m_handler->getGroupNode(ItemGroupId::LayoutSettings);
    EXPECT_EQ(layout->getParent(), root);
    EXPECT_FALSE(layout->getTopLevelNode());
    EXPECT_THAT(childGroups(layout),
                ElementsAre(ItemGroupId::ProjectLatheSettings, ItemGroupId::ProjectGrooveSettings));
    EXPECT_THAT(itemsOf(*m_handler, ItemGroupId::ProjectLatheSettings),
                ElementsAre(ItemId::PeakVelocity, ItemId::AutomationEnabled));
    EXPECT_THAT(m_handler->getKnownGroups(),
                ElementsAre(ItemGroupId::ProjectSettings, ItemGroupId::LayoutSettings,
                            ItemGroupId::ProjectLatheSettings, ItemGroupId::ProjectGrooveSettings));
    // The markers stand at class scope, outside any function, so the location carries this fixed
    // text in place of a function name.
    EXPECT_EQ(layout->getLocation().getFunction(), "NotInFunction");
    EXPECT_THAT(layout->getLocation().getFile(), HasSubstr("VxProjectDataItemGroupHandlerTests.cpp"));

    // Copies register nothing either.
    FakeProjectSettings copy(settings);
    EXPECT_EQ(m_handler->getKnownGroups().size(), 4u);
    EXPECT_EQ(itemsOf(*m_handler, ItemGroupId::ProjectSettings).size(), 2u);
}

TEST_F(VxProjectDataItemGroupHandlerTest, KnownTopLevelGroupReopensAtTheTopAndClosesTheOuterOnesRest)
{
    // Constructed first, so the groove group becomes known as a top-level group without a parent.
    // FakeSide then cannot adopt it as a child.
    FakeGrooveSettings alone;
    LogCapture capture;
    FakeSide side;

    EXPECT_THAT(childGroups(m_handler->getGroupNode(ItemGroupId::SideData)), IsEmpty());
    EXPECT_THAT(itemsOf(*m_handler, ItemGroupId::SideData), ElementsAre(ItemId::SideLabel))
        << "after the known top-level group closes no group is open, so the sample count is registered nowhere";
    EXPECT_THAT(itemsOf(*m_handler, ItemGroupId::ProjectGrooveSettings), ElementsAre(ItemId::BasicWidth));
    EXPECT_FALSE(m_handler->isGroupOpen());
    EXPECT_FALSE(capture.contains("Expression failed")) << "an end marker with no open group is no fault";
}

TEST_F(VxProjectDataItemGroupHandlerTest, KnownNestedGroupReopensUnderItsFirstParent)
{
    // Makes the layout group the parent of the groove group before FakeSide opens it again.
    FakeLayoutSettings layout;
    VxTemporaryAssertionModeChanger continueAfterAssertions(VxAssertionMode::AssertionsDisabled);
    LogCapture capture;
    FakeSide side;

    // The groove group re-opens under the layout group; closing it makes the layout group current, so the
    // side's last item lands there and the side's end marker finds the layout group open.
    EXPECT_THAT(childGroups(m_handler->getGroupNode(ItemGroupId::SideData)), IsEmpty());
    EXPECT_THAT(itemsOf(*m_handler, ItemGroupId::LayoutSettings),
                ElementsAre(ItemId::RecordLayout, ItemId::AudioSampleCount));
    EXPECT_TRUE(capture.contains("Expression failed     : current_group->getGroupId() == info.m_group_id"));
    // Closing moves on to the parent of the current group, and the layout group is top-level here,
    // so nothing stays open.
    EXPECT_FALSE(m_handler->isGroupOpen()) << "the mismatched end marker still closes the current group";
}

TEST_F(VxProjectDataItemGroupHandlerTest, MismatchedEndReportsAndStillClosesTheCurrentGroup)
{
    VxTemporaryAssertionModeChanger continueAfterAssertions(VxAssertionMode::AssertionsDisabled);
    m_handler->dataClassBegin(info(ItemGroupId::ProjectData));
    m_handler->dataClassBegin(info(ItemGroupId::SideData));
    LogCapture capture;
    // TrackData matches neither open group. The call closes SideData, the innermost one, and
    // leaves ProjectData current, so the matching end further down succeeds without a report.
    m_handler->dataClassEnd(info(ItemGroupId::TrackData));

    EXPECT_TRUE(capture.contains("VX::Data::VxProjectDataItemGroupHandler::dataClassEnd"));
    EXPECT_TRUE(capture.contains("Expression failed     : current_group->getGroupId() == info.m_group_id"));
    EXPECT_EQ(m_handler->getCurrentGroup()->getGroupId(), ItemGroupId::ProjectData);
    m_handler->dataClassEnd(info(ItemGroupId::ProjectData));
    EXPECT_FALSE(m_handler->isGroupOpen());
}

TEST_F(VxProjectDataItemGroupHandlerTest, ItemsWithoutAnOpenGroupAreRegisteredNowhere)
{
    VxTemporaryAssertionModeChanger continueAfterAssertions(VxAssertionMode::AssertionsDisabled);
    LogCapture capture;
    VxProjectDataInt loose(ItemId::StartSample);
    m_handler->dataClassEnd(info(ItemGroupId::ProjectData));

    EXPECT_THAT(m_handler->getKnownGroups(), IsEmpty());
    // Must stay above the getCurrentGroup call, which itself logs a failed expression when no
    // group is open and would make this check fail.
    EXPECT_FALSE(capture.contains("Expression failed")) << "closing with no group open is silent";
    EXPECT_EQ(m_handler->getCurrentGroup(), nullptr);
    EXPECT_TRUE(capture.contains("Expression failed     : m_current_node_ptr.operator bool()"));
}

TEST_F(VxProjectDataItemGroupHandlerTest, EffectKindsTakeTheBaseItemsEachTimeTheyOpenInsideAGroup)
{
    FakeEffectsContainer container;

    EXPECT_THAT(childGroups(m_handler->getGroupNode(ItemGroupId::AudioEffectsContainer)),
                ElementsAre(ItemGroupId::AudioEffectsBase, ItemGroupId::AudioEffectGain));
    // The first effect gives the gain group EffectEnabled, EffectType and AudioGain. The second
    // copies the two base items in again, making five, while AudioGain is not repeated because
    // constructed items register only once.
    EXPECT_THAT(itemsOf(*m_handler, ItemGroupId::AudioEffectGain),
                ElementsAre(ItemId::EffectEnabled, ItemId::EffectType, ItemId::AudioGain, ItemId::EffectEnabled,
                            ItemId::EffectType));
    EXPECT_THAT(itemsOf(*m_handler, ItemGroupId::AudioEffectsBase),
                ElementsAre(ItemId::EffectEnabled, ItemId::EffectType));
    EXPECT_FALSE(m_handler->isGroupOpen());
}

TEST_F(VxProjectDataItemGroupHandlerTest, SubClassWithoutItsBaseGroupReportsAndOpensNothing)
{
    VxTemporaryAssertionModeChanger continueAfterAssertions(VxAssertionMode::AssertionsDisabled);
    LogCapture capture;
    // The base group was never opened, so looking up its node yields an empty pointer. The call
    // reports that and does not create the gain group either.
    m_handler->dataSubClassBegin(
        ItemGroupLocationInfo2(ItemGroupId::AudioEffectGain, ItemGroupId::AudioEffectsBase, VX_DATA_CLASS_LOCATION()));

    EXPECT_TRUE(capture.contains("Expression failed     : group_node.operator bool()"));
    EXPECT_FALSE(m_handler->isGroupOpen());
    EXPECT_THAT(m_handler->getKnownGroups(), IsEmpty());
}

TEST_F(VxProjectDataItemGroupHandlerTest, QueriesLookBelowTheGroupOnly)
{
    FakeProjectSettings settings;

    struct Case
    {
        ItemGroupId group;
        ItemId item;
        bool expected;
    };
    // The item query searches the groups nested below the given one, at any depth, and leaves out
    // that group's own items. An unknown group gives false and no error.
    const Case cases[] = {
        {ItemGroupId::ProjectSettings, ItemId::PeakVelocity, true},              // two levels down
        {ItemGroupId::ProjectSettings, ItemId::RecordLayout, true},              // one level down
        {ItemGroupId::ProjectSettings, ItemId::ProjectSettingsMatchPreset, false}, // its own item
        {ItemGroupId::LayoutSettings, ItemId::BasicWidth, true},
        {ItemGroupId::LayoutSettings, ItemId::DisplayUnits, false},              // the parent's item
        {ItemGroupId::ProjectLatheSettings, ItemId::PeakVelocity, false},        // no nested groups
        {ItemGroupId::ProjectMetadata, ItemId::PeakVelocity, false},             // never opened
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_handler->isItemInHierachy(c.group, c.item), c.expected)
            << getEnumValueName(c.group) << " / " << getEnumValueName(c.item);

    EXPECT_TRUE(m_handler->isGroupInHierachy(ItemGroupId::ProjectGrooveSettings));
    // Unlike the item query, this one includes the top level: it is true for a group that has been
    // opened, wherever it sits.
    EXPECT_TRUE(m_handler->isGroupInHierachy(ItemGroupId::ProjectSettings));
    EXPECT_FALSE(m_handler->isGroupInHierachy(ItemGroupId::TrackData));
    EXPECT_FALSE(m_handler->getGroupNode(ItemGroupId::TrackData));
}

TEST_F(VxProjectDataItemGroupHandlerTest, HierarchyLogListsNestedGroupsWithTheirItemsOneLinePerTopLevelGroup)
{
    FakeProjectSettings settings;
    FakeEffectsContainer container;

    // The top-level group's own items, ProjectSettingsMatchPreset and DisplayUnits, do not appear.
    // A nested group lists its items before its subgroups, and each level indents three more
    // columns: groups at 4 then 7, items at 6 then 9.
    const std::string expectedSettings = "\n"
                                         "ProjectSettings\n"
                                         "    + LayoutSettings\n"
                                         "      - RecordLayout\n"
                                         "       + ProjectLatheSettings\n"
                                         "         - PeakVelocity\n"
                                         "         - AutomationEnabled\n"
                                         "       + ProjectGrooveSettings\n"
                                         "         - BasicWidth\n"
                                         "\n";
    // The gain group shows five items because the container holds two gain effects, and the second
    // one copied the base items once more.
    const std::string expectedEffects = "\n"
                                        "AudioEffectsContainer\n"
                                        "    + AudioEffectsBase\n"
                                        "      - EffectEnabled\n"
                                        "      - EffectType\n"
                                        "    + AudioEffectGain\n"
                                        "      - EffectEnabled\n"
                                        "      - EffectType\n"
                                        "      - AudioGain\n"
                                        "      - EffectEnabled\n"
                                        "      - EffectType\n"
                                        "\n";

    // Started after the construction above, so only the output of logHierarchy is counted. Each
    // top-level group is one log entry, although its text spans many lines.
    LogCapture capture;
    m_handler->logHierarchy();

    // Top-level groups in ascending id: AudioEffectsContainer (3) before ProjectSettings (14).
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0].message, HasSubstr("[ProjDataTw]"));
    EXPECT_THAT(lines[0].message, testing::EndsWith(expectedEffects));
    EXPECT_THAT(lines[1].message, testing::EndsWith(expectedSettings));
}

TEST_F(VxProjectDataItemGroupHandlerTest, ThreadsBuildingAtOnceKeepTheirOwnOpenGroups)
{
    // Both threads open their group before either registers an item or closes: with one shared open-group
    // stack the second group would land inside the first and the items in the wrong group.
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    // A meeting point for both threads. The arrival count is never reset, so the second meeting
    // has to wait for 4; waiting for 2 again would let a thread pass at once. The predicate covers
    // spurious wakeups and a thread that arrives after the notification.
    const auto meet = [&](int count) {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        changed.wait(lock, [&] { return arrived >= count; });
    };
    // The first meeting makes sure both groups are open before an item is added, the second that
    // both items are added before a group closes.
    const auto build = [&](ItemGroupId group, ItemId item) {
        m_handler->dataClassBegin(info(group));
        meet(2);
        m_handler->addItemToCurrentGroup(item);
        meet(4);
        m_handler->dataClassEnd(info(group));
    };

    std::thread side([&] { build(ItemGroupId::SideData, ItemId::SideLabel); });
    std::thread track([&] { build(ItemGroupId::ProjectMetadata, ItemId::ProjectTitle); });
    // Both threads must have finished before the tree is read, and before the locals they use by
    // reference go out of scope.
    side.join();
    track.join();

    const auto topLevel = m_handler->getTopLevelNodes();
    // Two roots without children show that neither group was opened inside the other. The check is
    // fatal because both entries are indexed next.
    ASSERT_EQ(topLevel.size(), 2u);
    EXPECT_THAT(childGroups(topLevel[0]), IsEmpty());
    EXPECT_THAT(childGroups(topLevel[1]), IsEmpty());
    EXPECT_THAT(itemsOf(*m_handler, ItemGroupId::SideData), ElementsAre(ItemId::SideLabel));
    EXPECT_THAT(itemsOf(*m_handler, ItemGroupId::ProjectMetadata), ElementsAre(ItemId::ProjectTitle));
    EXPECT_FALSE(m_handler->isGroupOpen());
}

// Uses no fixture, as the fixture's handler would already have replaced the process-wide instance
// that this test needs to see first.
TEST(VxProjectDataItemGroupHandlerInstanceTest, ReplacementIsUsedByTheMarkersAndUndone)
{
    auto& processWide = VxProjectDataItemGroupHandler::getInstance();
    {
        Quorvin::Test::ScopedItemGroupHandler scoped;
        EXPECT_EQ(&VxProjectDataItemGroupHandler::getInstance(), &*scoped);
        // The class is given no handler; its markers fetch the current instance, so finding the
        // group in the scoped handler proves they used the replacement.
        FakeGrooveSettings groove;
        EXPECT_TRUE(scoped->getGroupNode(ItemGroupId::ProjectGrooveSettings));
    }
    EXPECT_EQ(&VxProjectDataItemGroupHandler::getInstance(), &processWide);
}

TEST(ItemGroupIdTest, Names)
{
    // Ties names to numeric values and covers both edges: 0 and 31 still have names, while -1 and
    // 32 lie just outside and give an empty string. The cast from int is what lets values without
    // an enumerator be tried.
    const std::pair<int, const char*> cases[] = {{0, "Unknown"},      {2, "AudioEffectsBase"},
                                                 {16, "TrackData"},   {31, "ProjectAnalysisIssue"},
                                                 {32, ""},            {-1, ""}};
    for (const auto& [value, name] : cases)
        EXPECT_EQ(getEnumValueName(static_cast<ItemGroupId>(value)), name) << value;
}
