/*
 * Checks how a container of preset items admits, deletes, moves, lists and flags its items. The
 * fixture creates the configuration before a test body builds a container, because the container
 * takes its first user position index from there on construction. Helpers build items with a
 * chosen kind and position, then read back positions, names and log lines. Items are shared
 * pointers, so a test keeps its own handle and sees what the container changed in the record. The
 * log is shared by all calls within one test, so the order of provoking, checking and clearing
 * reports matters.
 */
#include "PresetTestSupport.h"

#include "Components/Presets/detail/VxPresetItemContainer.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using VX::Preset::PresetType;
using VX::Preset::Result;
using VX::Preset::VxPreset;
using VX::Preset::VxPresetItem;
using VX::Preset::VxPresetItemContainer;
using VX::Util::VxUuid;
using testing::ElementsAre;

namespace
{
using ContainerItem = std::shared_ptr<VxPresetItem>;

// The container reads the first user position index from the configuration.
class VxPresetItemContainerTest : public Quorvin::Test::PresetFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, with the configuration nested
        // inside. Containers are locals of the test bodies, so they are gone before TearDown
        // destroys the configuration.
        PresetFixture::SetUp();
        m_config.create();
    }
    void TearDown() override
    {
        m_config.destroy();
        PresetFixture::TearDown();
    }

    // An item whose record has the name, the kind and the position index (-1: unplaced).
    static ContainerItem itemAt(const std::string& name, std::int32_t position, PresetType type = PresetType::User)
    {
        auto item = std::make_shared<VxPresetItem>();
        auto preset = std::make_shared<VxPreset>(name);
        preset->setPresetType(type);
        // A negative position skips the setter, so the record keeps its initial index and the
        // container has to assign one on admission.
        if (position >= 0)
            preset->setPositionIndex(position);
        item->setPreset(preset);
        return item;
    }

    // Reads the item's live record, so a position assigned or swapped by the container shows up
    // here without fetching the item again.
    static std::int32_t positionOf(const ContainerItem& item) { return item->getPresetPtr()->getPositionIndex(); }

    static std::vector<std::string> namesOf(const VxPresetItemContainer::PresetVector& presets)
    {
        std::vector<std::string> names;
        for (const auto& preset : presets)
            names.push_back(preset->getName());
        return names;
    }

    // The lines of the category Preset, without the line prefix.
    std::vector<std::string> presetLines() const
    {
        // The two log lists run in parallel: the category is recognised in the full message, and
        // the text at the same index is returned without the prefix. Both are copied before the
        // loop, and nothing may log between the two copies or the indices would no longer match.
        std::vector<std::string> lines;
        const auto messages = m_log.messages();
        const auto texts = m_log.texts();
        for (std::size_t index = 0; index < messages.size(); ++index)
            if (messages[index].find("[    Preset] ") != std::string::npos)
                lines.push_back(texts[index]);
        return lines;
    }

    VX::Lifecycle::VxComponent_ConfigManager m_config;
};
} // namespace

TEST_F(VxPresetItemContainerTest, AdmissionMakesIdsAndPositionsUnique)
{
    // The present items are admitted in the listed order, then one item with the given position
    // and type. The expected value is the position of that last item after admission.
    struct Case
    {
        std::string name;
        std::vector<std::pair<std::int32_t, PresetType>> present;
        std::int32_t position;
        PresetType type;
        std::int32_t expected;
    };
    // User and factory presets are numbered separately, starting at 1000 and 0 here, yet an index
    // must be unique across both kinds. A factory preset at the taken 5 gets 6, one above the
    // highest factory index, and user 1000 does not count. A user preset at 7, held by a factory
    // preset, gets 1000 because no user preset exists yet. A free index such as 1005 is kept even
    // though it leaves a gap after 1000.
    const std::vector<Case> cases{
        {"empty container, user", {}, -1, PresetType::User, 1000},
        {"empty container, factory", {}, -1, PresetType::Factory, 0},
        {"only factory presets", {{0, PresetType::Factory}, {1, PresetType::Factory}}, -1, PresetType::User, 1000},
        {"second user preset", {{0, PresetType::Factory}, {1000, PresetType::User}}, -1, PresetType::User, 1001},
        {"factory at a taken 5",
         {{3, PresetType::Factory}, {5, PresetType::Factory}, {4, PresetType::Factory}, {1000, PresetType::User}},
         5, PresetType::Factory, 6},
        {"user at a taken index", {{1000, PresetType::User}, {1001, PresetType::User}}, 1000, PresetType::User, 1002},
        {"taken by the other kind", {{7, PresetType::Factory}}, 7, PresetType::User, 1000},
        {"free index is kept", {{1000, PresetType::User}}, 1005, PresetType::User, 1005},
        {"stored index in an empty container", {}, 12, PresetType::Factory, 12},
    };
    for (const auto& test_case : cases)
    {
        VxPresetItemContainer container;
        for (const auto& [position, type] : test_case.present)
            ASSERT_EQ(container.addPresetItem(itemAt("present", position, type)), Result::Ok);
        const auto item = itemAt("new", test_case.position, test_case.type);
        // Read before admission, so the later comparison proves that a unique id is left alone
        // even when the position has to change.
        const auto id = item->getPresetPtr()->getId();

        EXPECT_EQ(container.addPresetItem(item), Result::Ok) << test_case.name;
        EXPECT_EQ(positionOf(item), test_case.expected) << test_case.name;
        EXPECT_EQ(item->getPresetPtr()->getId(), id) << test_case.name;
        EXPECT_EQ(container.size(), test_case.present.size() + 1) << test_case.name;
        // With false as second argument a failed lookup would also be reported in the log, which
        // the check after the loop would catch.
        EXPECT_EQ(container.getPresetItem(id, false), item) << test_case.name;
    }
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

// The value is 500 while the container is built and 700 when the items arrive. The user preset
// still gets 500, so the index is read once on construction and later configuration changes do not
// reach an existing container.
TEST_F(VxPresetItemContainerTest, TheFirstUserIndexIsTheConfiguredOneWhenTheContainerIsBuilt)
{
    using FirstUserIndex = VX::Config::VxConfigItemTypeOf<VX::Config::VxConfigItemId::MaxPresetCount>::type;
    // The configuration item is called MaxPresetCount, but the container uses its value as the
    // first user position index.
    auto* configured = VX::Config::getConfigItem<FirstUserIndex>(VX::Config::VxConfigItemId::MaxPresetCount);
    ASSERT_NE(configured, nullptr);
    ASSERT_TRUE(configured->set(500, 0, 0));
    VxPresetItemContainer container;
    ASSERT_TRUE(configured->set(700, 0, 0));

    const auto user = itemAt("user", -1);
    container.addPresetItem(itemAt("factory", -1, PresetType::Factory));
    container.addPresetItem(user);
    EXPECT_EQ(positionOf(user), 500);
}

TEST_F(VxPresetItemContainerTest, AdmissionLogsWhatItChanges)
{
    VxPresetItemContainer container;
    const auto first = itemAt("Lacquer \"A\"", -1);
    const auto id = first->getPresetPtr()->getId();
    container.addPresetItem(first);
    // The log shows the abbreviated id, so the expected lines are built from the same short form.
    const auto firstId = id.getAbbreviatedString();
    EXPECT_THAT(presetLines(), ElementsAre("Preset position will be set. Preset-Id: " + firstId,
                                           "Preset position set. Preset-Id:" + firstId + ", PositionId:1000"));

    // Drops the lines of the first admission, so the next check sees just those of the twin.
    m_log.clear();
    // The twin collides twice, by position 1000 and, after the next line, by id. Both conflicts
    // are settled by changing the newcomer.
    const auto twin = itemAt("Lacquer B", 1000);
    twin->getPresetPtr()->setId(id);
    container.addPresetItem(twin);
    // Must be read after admission, which replaces the id. The position lines already carry the
    // new id, so the id is settled before the position.
    const auto twinId = twin->getPresetPtr()->getId();
    EXPECT_NE(twinId, id) << "the new record gets a fresh id";
    EXPECT_EQ(first->getPresetPtr()->getId(), id) << "the present record keeps its id";
    EXPECT_EQ(positionOf(twin), 1001);
    EXPECT_THAT(presetLines(),
                ElementsAre("Preset id has not unique id. Presets : \"Lacquer \"A\"\" and \"Lacquer B\". Setting new id.",
                            "Preset position id is not unique. Will be adapted. Preset-Id: " + twinId.getAbbreviatedString(),
                            "Preset position set. Preset-Id:" + twinId.getAbbreviatedString() + ", PositionId:1001"));
}

TEST_F(VxPresetItemContainerTest, DeletingRemovesTheItemOrReportsAnUnknownId)
{
    VxPresetItemContainer container;
    std::vector<ContainerItem> items{itemAt("a", 1000), itemAt("b", 1001), itemAt("c", 1002)};
    for (const auto& item : items)
        container.addPresetItem(item);

    // An unknown id is answered through the result code alone: the size stays at 3 and no
    // expression is reported, as the check further down confirms.
    EXPECT_EQ(container.deletePresetItem(VxUuid::createRandom()), Result::ContainerDeletingPresetFailed);
    EXPECT_EQ(container.size(), 3u);

    EXPECT_EQ(container.deletePresetItem(items[1]->getPresetPtr()->getId()), Result::Ok);
    EXPECT_EQ(container.size(), 2u);
    // The vector still owns the deleted item, so its id can be read after removal. With true as
    // second argument the failed lookup stays silent.
    EXPECT_EQ(container.getPresetItem(items[1]->getPresetPtr()->getId(), true), nullptr);
    EXPECT_THAT(container.getItemsOfType(PresetType::Both), ElementsAre(items[0], items[2]));
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());

    // The same lookup with false returns null as well but reports an expression. It has to follow
    // the check for an empty report list, which it would otherwise break.
    EXPECT_EQ(container.getPresetItem(items[1]->getPresetPtr()->getId(), false), nullptr);
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), ElementsAre("!\"No item found for given preset id.\""));
}

TEST_F(VxPresetItemContainerTest, MovingExchangesPositionsWithinTheKind)
{
    // Direction 1 moves towards lower positions and 2 towards higher ones; 3 does nothing. The
    // mover trades places with the item the given number of steps away, and the items between them
    // stay put.
    struct Case
    {
        std::string name;
        std::int32_t mover;
        int direction;
        std::int32_t steps;
        std::vector<std::int32_t> changed; // former positions of the changed items, in order
        std::map<std::int32_t, std::int32_t> moves; // former position -> new position
    };
    // Users stand at 1000 to 1003 and factory presets at 0 to 2. Moving 1000 down two swaps it
    // with 1002 and leaves 1001 alone. The two ends differ: going up past the first lists the
    // mover twice as changed without moving it, while going down past the last lists nothing.
    // Factory preset 2 cannot move down, since the next item, user 1000, is of the other kind.
    const std::vector<Case> cases{
        {"down two", 1000, 2, 2, {1000, 1002}, {{1000, 1002}, {1002, 1000}}},
        {"down to the last", 1000, 2, 3, {1000, 1003}, {{1000, 1003}, {1003, 1000}}},
        {"up two", 1003, 1, 2, {1003, 1001}, {{1003, 1001}, {1001, 1003}}},
        {"up one", 1001, 1, 1, {1001, 1000}, {{1001, 1000}, {1000, 1001}}},
        {"first up", 1000, 1, 1, {1000, 1000}, {}},
        {"up past the first", 1002, 1, 5, {1002, 1002}, {}},
        {"down past the last", 1000, 2, 4, {}, {}},
        {"down past the last from inside", 1002, 2, 2, {}, {}},
        {"no direction", 1001, 3, 1, {}, {}},
        {"factory down", 1, 2, 1, {1, 2}, {{1, 2}, {2, 1}}},
        {"last factory down", 2, 2, 1, {}, {}},
    };
    for (const auto& test_case : cases)
    {
        VxPresetItemContainer container;
        std::map<std::int32_t, ContainerItem> byPosition;
        // Added out of order and with the kinds mixed, so a move that counted steps by insertion
        // order would hit the wrong partner.
        for (const auto& [position, type] : std::vector<std::pair<std::int32_t, PresetType>>{
                 {1002, PresetType::User}, {0, PresetType::Factory}, {1000, PresetType::User}, {2, PresetType::Factory},
                 {1003, PresetType::User}, {1, PresetType::Factory}, {1001, PresetType::User}})
        {
            // The key stays the original position after the move, which lets the checks below look
            // up each item by where it started.
            byPosition[position] = itemAt(std::to_string(position), position, type);
            container.addPresetItem(byPosition[position]);
        }

        VxPresetItemContainer::ItemVector changed;
        // The result is Ok in every case, also when nothing moves, so a caller has to look at the
        // list of changed items to learn the outcome.
        EXPECT_EQ(container.changePosition(byPosition.at(test_case.mover)->getPresetPtr()->getId(),
                                           test_case.direction, test_case.steps, changed),
                  Result::Ok)
            << test_case.name;

        VxPresetItemContainer::ItemVector expectedChanged;
        for (const auto position : test_case.changed)
            expectedChanged.push_back(byPosition.at(position));
        EXPECT_EQ(changed, expectedChanged) << test_case.name;
        // Goes through all seven items, so an item that moved without being named in the case
        // fails too.
        for (const auto& [former, item] : byPosition)
        {
            const auto moved = test_case.moves.find(former);
            EXPECT_EQ(positionOf(item), moved == test_case.moves.end() ? former : moved->second)
                << test_case.name << ", preset at " << former;
        }
    }
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

TEST_F(VxPresetItemContainerTest, MovingAnUnknownPresetIsReportedAndChangesNothing)
{
    VxPresetItemContainer container;
    const auto item = itemAt("only", 1000);
    container.addPresetItem(item);
    VxPresetItemContainer::ItemVector changed;
    // Unlike deletion, moving with an unknown id still returns Ok; the reported expression is the
    // sign that the lookup failed.
    EXPECT_EQ(container.changePosition(VxUuid::createRandom(), 1, 1, changed), Result::Ok);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(positionOf(item), 1000);
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), ElementsAre("!\"No item found for given preset id.\""));
}

TEST_F(VxPresetItemContainerTest, PresetListsAreSortedCopiesKeptUntilAnItemChanges)
{
    VxPresetItemContainer container;
    const auto user = itemAt("user 1001", 1001);
    // The insertion order is neither sorted nor grouped by kind, so the name checks below depend
    // on the container's sorting.
    for (const auto& item : {itemAt("factory 1", 1, PresetType::Factory), user, itemAt("user 1000", 1000),
                             itemAt("factory 0", 0, PresetType::Factory)})
        container.addPresetItem(item);

    bool rebuilt = false;
    const auto both = container.getPresets(PresetType::Both, rebuilt);
    EXPECT_TRUE(rebuilt);
    EXPECT_THAT(namesOf(both), ElementsAre("factory 0", "factory 1", "user 1000", "user 1001"));
    // The flag is true again although no item changed since the previous call, so a list built for
    // Both does not serve a request for User.
    const auto users = container.getPresets(PresetType::User, rebuilt);
    EXPECT_TRUE(rebuilt);
    EXPECT_THAT(namesOf(users), ElementsAre("user 1000", "user 1001"));
    EXPECT_THAT(namesOf(container.getPresets(PresetType::Factory, rebuilt)), ElementsAre("factory 0", "factory 1"));
    EXPECT_NE(users.back(), user->getPresetPtr()) << "the lists hold copies";
    EXPECT_EQ(container.getItemsOfType(PresetType::Both).front()->getPresetPtr()->getName(), "factory 0")
        << "the items were sorted too";

    const auto again = container.getPresets(PresetType::User, rebuilt);
    EXPECT_FALSE(rebuilt);
    EXPECT_EQ(again, users) << "the same record objects";

    // Changes a record in the returned list, not in an item. The next call hands out the same
    // objects, so callers share these copies and see each other's edits.
    users.back()->setModified(true);
    EXPECT_EQ(container.getPresets(PresetType::User, rebuilt), users) << "changing a copy changes no item";
    EXPECT_FALSE(rebuilt);

    // Two ways to change an item, through its record and through its settings. Either one must
    // lead to a rebuilt list.
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { user->getPresetPtr()->setModified(true); },
             [&] { user->getSettings().m_layout.m_groove.m_safety_groove.set(
                       false, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter); }})
    {
        // Brings the list up to date before the change, so the rebuild seen afterwards can be put
        // down to that change alone.
        const auto before = container.getPresets(PresetType::User, rebuilt);
        change();
        const auto after = container.getPresets(PresetType::User, rebuilt);
        EXPECT_TRUE(rebuilt);
        EXPECT_NE(after.back(), before.back());
    }
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());

    // The combined hash is the plain sum of the item hashes, wrapping around in 64 bits, so the
    // order of adding them does not matter.
    std::uint64_t sum = 0;
    for (const auto& item : container.getItemsOfType(PresetType::Both))
        sum += item->getHash();
    EXPECT_EQ(container.getCombinedHash(), sum);
}

TEST_F(VxPresetItemContainerTest, AnEmptyContainerHasNoPresetList)
{
    VxPresetItemContainer container;
    // Starts as true, so the false expected below proves that the call writes the flag even when
    // there is nothing to list.
    bool rebuilt = true;
    EXPECT_TRUE(container.getPresets(PresetType::Both, rebuilt).empty());
    EXPECT_FALSE(rebuilt);
    // Asking an empty container for its presets counts as misuse and reports two expressions, yet
    // it still returns an empty list.
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log),
                ElementsAre("m_preset_item_vector.size() > 0", "m_data[index].m_hash != 0"));
}

TEST_F(VxPresetItemContainerTest, FlagsMarkTheDefaultOrTheFirstFactoryPresetAndTheModifiedOnes)
{
    VxPresetItemContainer container;
    const auto factoryLate = itemAt("factory 4", 4, PresetType::Factory);
    const auto factoryEarly = itemAt("factory 2", 2, PresetType::Factory);
    const auto factoryTie = itemAt("factory 2 too", 3, PresetType::Factory);
    const auto user = itemAt("user", 1000);
    for (const auto& item : {factoryLate, factoryEarly, factoryTie, user})
        container.addPresetItem(item);
    user->getSettings().m_layout.m_groove.m_safety_groove.set(false, Ostrel::Typewrapper::NotificationOptions::None,
                                                              Ostrel::Typewrapper::ChangeOrigin::Setter);
    // Set after admission, because a taken 2 would have been replaced on the way in. It creates a
    // tie between two factory presets at position 2.
    factoryTie->getPresetPtr()->setPositionIndex(2);
    // The cache now holds the settings of an unchanged factory preset. The user preset differs
    // from them by its groove value and is expected to count as modified, while the other factory
    // preset is not.
    cache().update(factoryEarly->getSettings());

    cache().setDefaultPresetId(user->getPresetPtr()->getId());
    container.updatePresetFlags();
    // Reads the current flags on each call, in the order late, early, tie, user, so it can be
    // reused after the second update.
    const auto defaults = [&] {
        std::vector<bool> marks;
        for (const auto& item : {factoryLate, factoryEarly, factoryTie, user})
            marks.push_back(item->getPresetPtr()->isDefaultPreset());
        return marks;
    };
    EXPECT_THAT(defaults(), ElementsAre(false, false, false, true));
    EXPECT_TRUE(user->getPresetPtr()->isModified());
    EXPECT_FALSE(factoryLate->getPresetPtr()->isModified());

    m_log.clear();
    // A random id matches no item, so the mark falls back to the factory preset with the lowest
    // position. That is 2 rather than 4, although the one at 4 was added first, and of the two at
    // 2 the one added earlier wins. The user preset loses its mark.
    cache().setDefaultPresetId(VxUuid::createRandom());
    container.updatePresetFlags();
    EXPECT_THAT(defaults(), ElementsAre(false, true, false, false));
    EXPECT_THAT(presetLines(), ElementsAre("No default preset found. Setting it to the first factory preset."));

    VxPresetItemContainer userOnly;
    const auto lonely = itemAt("lonely", 1000);
    userOnly.addPresetItem(lonely);
    // Set by hand beforehand, so the false below shows that the update clears a stale mark. The
    // default id still matches nothing and there is no factory preset to fall back on, so no item
    // ends up as the default.
    lonely->getPresetPtr()->setIsDefaultPreset(true);
    userOnly.updatePresetFlags();
    EXPECT_FALSE(lonely->getPresetPtr()->isDefaultPreset());
}
