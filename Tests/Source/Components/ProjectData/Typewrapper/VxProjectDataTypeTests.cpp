/*
 * Checks how project data items accept, refuse, notify, copy and assign values. Most tests wrap an
 * item in a subclass that overrides the notification hook and appends the item's id, flags and
 * origin to one list shared by the whole file. The fixture empties that list around every test, so
 * a test can compare the recorded changes directly with the calls it made. After each call the
 * tests also read back the value, default, range or pool, because a refused change and a stored
 * one differ in both places. One test uses an unwrapped item on purpose, to reach the real
 * notification path.
 */
#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "ScopedItemGroupHandler.h"

#include "Exception/OstrelException.h"

#include <gmock/gmock.h>

#include <type_traits>
#include <vector>

using namespace VX::Data;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
using testing::ElementsAre;
using testing::HasSubstr;

namespace
{
struct Notification
{
    ItemId itemId;
    int flags;
    int origin;

    bool operator==(const Notification& other) const
    {
        return itemId == other.itemId && flags == other.flags && origin == other.origin;
    }
};

// Kept at file level because the overridden hook has no reference to the fixture. The records stay
// in call order, so ElementsAre checks the order of notifications as well as their number.
std::vector<Notification> g_notifications;

// An item whose notified changes are recorded instead of going to the change notification.
template <typename Item>
class RecordingItem : public Item
{
public:
    using Item::Item;
    void notifyChange(int flags, int origin) override
    {
        // The base class is a template parameter, so getItemId needs this-> to be found. The id is
        // read at the moment of the notification, which lets a test see whether an assignment
        // notifies before or after it takes over the other item's id.
        g_notifications.push_back({this->getItemId(), flags, origin});
    }
};

class VxProjectDataTypeTest : public testing::Test
{
protected:
    void SetUp() override { g_notifications.clear(); }
    void TearDown() override { g_notifications.clear(); }

    // As a fixture member it exists before the test body builds its first item and outlives the
    // items declared there.
    Quorvin::Test::ScopedItemGroupHandler m_handler;
};

using RecordingInt = RecordingItem<VxProjectDataInt>;
using RecordingIntRange = RecordingItem<VxProjectDataIntRange>;
using RecordingIntPool = RecordingItem<VxProjectDataIntPool>;
} // namespace

TEST_F(VxProjectDataTypeTest, EverySetWithBitZeroNotifiesWithTheItemsIdEqualValuesIncluded)
{
    RecordingIntRange item(ItemId::DebugGrooveCount);
    item.setRangeAndInitialValue(1, 10, 5);
    EXPECT_TRUE(g_notifications.empty()) << "initial values never notify";

    EXPECT_TRUE(item.set(7, NotificationOptions::SendNotification, ChangeOrigin::Setter));
    // Setting 7 again changes nothing in the item, but it still returns true and notifies: there
    // is no shortcut for equal values.
    EXPECT_TRUE(item.set(7, NotificationOptions::SendNotification, ChangeOrigin::Setter));
    EXPECT_TRUE(item.set(8, NotificationOptions::None, ChangeOrigin::Setter));
    // 11 lies above the maximum of 10, so the item refuses it, keeps 8 and records nothing.
    EXPECT_FALSE(item.set(11, NotificationOptions::SendNotification, ChangeOrigin::Setter));
    EXPECT_EQ(item.assign(9), 9);

    // Five calls leave three records: 7, 7 and the assigned 9. The silent 8 and the refused 11 are
    // missing. assign takes no options, yet its record carries flag 1 and the origin Assignment.
    EXPECT_THAT(g_notifications, ElementsAre(Notification{ItemId::DebugGrooveCount, 1, ChangeOrigin::Setter},
                                             Notification{ItemId::DebugGrooveCount, 1, ChangeOrigin::Setter},
                                             Notification{ItemId::DebugGrooveCount, 1, ChangeOrigin::Assignment}));
    EXPECT_EQ(item.get(), 9);
    EXPECT_EQ(item.getDefaultValue(), 5);
}

TEST_F(VxProjectDataTypeTest, NotifiedSetWithoutDispatcherThrowsAfterStoringWhileSilentSetDoesNot)
{
    // Not wrapped in RecordingItem, so the notification runs into the real dispatch code instead
    // of the list.
    VxProjectDataString title(ItemId::ProjectTitle, "Old");
    try
    {
        title.set("New", NotificationOptions::SendNotification, ChangeOrigin::Setter);
        FAIL() << "a notified change without a dispatcher must throw";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& error)
    {
        EXPECT_THAT(error.getDescription(), HasSubstr("Interface not found: "));
    }
    // The value is stored before the notification is sent, and the exception does not roll it
    // back. A caller that catches the error is left with an item that already holds "New".
    EXPECT_EQ(title.get(), "New");

    EXPECT_NO_THROW(title.set("Silent", NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_EQ(title.get(), "Silent");
}

TEST_F(VxProjectDataTypeTest, AssignmentOfAnEqualValueNotifiesOnceWithThisItemsIdThenTakesTheOthersId)
{
    RecordingInt target(ItemId::WindowSizeWidth, 3);
    RecordingInt source(ItemId::WindowSizeHeight, 3);
    source.setFlags(0x4);

    // Three steps show in the results: the value is set, the change is notified under the target's
    // own id WindowSizeWidth, and then id and flags come from the source. Copying the id first
    // would report the change for WindowSizeHeight.
    target = source;

    EXPECT_THAT(g_notifications, ElementsAre(Notification{ItemId::WindowSizeWidth, 1, ChangeOrigin::Assignment}));
    EXPECT_EQ(target.getItemId(), ItemId::WindowSizeHeight);
    EXPECT_EQ(target.getFlags(), 0x4u);
}

TEST_F(VxProjectDataTypeTest, PlainAssignmentKeepsTheDefaultAndTheInitialisedFlag)
{
    RecordingInt target(ItemId::WindowPositionX, 1);
    RecordingInt source(ItemId::WindowPositionX, 7);
    RecordingInt uninitialised(ItemId::WindowPositionX);

    target = source;
    // The target was built without a value. The assignment still stores 7 and notifies, so both
    // assignments together give two records.
    uninitialised = source;

    EXPECT_EQ(target.get(), 7);
    EXPECT_EQ(target.getDefaultValue(), 1);
    EXPECT_EQ(uninitialised.get(), 7);
    // Having a value and being initialised are separate: the flag stays false although get() now
    // returns 7.
    EXPECT_FALSE(uninitialised.isInitialised());
    EXPECT_EQ(g_notifications.size(), 2u);
}

TEST_F(VxProjectDataTypeTest, PoolAssignmentValidatesAgainstTheOldPoolThenTakesTheNewPool)
{
    RecordingIntPool target(ItemId::UnitTestType);
    target.setPool({1, 2}, 1);
    RecordingIntPool source(ItemId::UnitTestType);
    source.setPool({3, 4}, 3);

    // The value 3 is checked against the old pool {1, 2} and refused, so 1 stays. The pool is
    // replaced by {3, 4} afterwards all the same.
    target = source;
    EXPECT_TRUE(g_notifications.empty()) << "3 is not in the old pool";
    EXPECT_EQ(target.get(), 1);
    EXPECT_THAT(target.getPool(), ElementsAre(3, 4));
    // The kept value 1 is not part of the new pool {3, 4}. An item can therefore hold a value
    // outside its pool after an assignment, and -1 is how callers notice.
    EXPECT_EQ(target.indexOfCurrentValue(), -1);

    // Moving takes the pool over as well; now the value is accepted and notified.
    RecordingIntPool moved(ItemId::UnitTestType);
    moved.setPool({4, 6}, 4);
    // 4 is checked against {3, 4}, the pool left by the previous assignment, and accepted. Only
    // then does {4, 6} take its place.
    target = std::move(moved);
    EXPECT_EQ(target.get(), 4);
    EXPECT_THAT(target.getPool(), ElementsAre(4, 6));
    EXPECT_EQ(g_notifications.size(), 1u);
}

TEST_F(VxProjectDataTypeTest, RangedAssignmentEndsWithTheOthersRangeDefaultAndValueEvenWhenRefused)
{
    RecordingIntRange target(ItemId::DebugGrooveCount);
    target.setRangeAndInitialValue(0, 10, 5);
    RecordingIntRange source(ItemId::DebugGrooveCount);
    source.setRangeAndInitialValue(20, 30, 25);
    // A value of 22 beside the default 25 lets the checks below tell which of the two was taken
    // over.
    source.set(22, NotificationOptions::None, ChangeOrigin::Setter);
    g_notifications.clear();

    target = source;

    EXPECT_TRUE(g_notifications.empty()) << "22 lies outside the old range 0..10";
    // Unlike the pool item, which keeps its old value when the new one is refused, the ranged item
    // ends up with the source's value without a notification.
    EXPECT_EQ(target.get(), 22);
    EXPECT_EQ(target.getDefaultValue(), 25);
    EXPECT_EQ(target.getMinimum(), 20);
    EXPECT_EQ(target.getMaximum(), 30);
    // Both ends of a range belong to it: 30 is accepted under the new range 20..30, while 31 is
    // refused.
    EXPECT_TRUE(target.set(30, NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_FALSE(target.set(31, NotificationOptions::None, ChangeOrigin::Setter));

    // The range-set flag is not taken over: a target whose range was never set still refuses everything.
    RecordingIntRange neverRanged(ItemId::DebugGrooveCount);
    neverRanged = source;
    EXPECT_EQ(neverRanged.get(), 22);
    // 25 lies inside the range 20..30 of the source, so the refusal comes from the missing
    // range-set flag and not from the bounds.
    EXPECT_FALSE(neverRanged.set(25, NotificationOptions::None, ChangeOrigin::Setter));
}

TEST_F(VxProjectDataTypeTest, CopiesAreIndependentSilentAndUnregistered)
{
    m_handler->dataClassBegin(ItemGroupLocationInfo(ItemGroupId::ProjectDebugSettings, VX_DATA_CLASS_LOCATION()));
    RecordingIntRange original(ItemId::DebugGrooveCount);
    original.setRangeAndInitialValue(0, 10, 4);
    original.set(6, NotificationOptions::None, ChangeOrigin::Setter);
    m_handler->dataClassEnd(ItemGroupLocationInfo(ItemGroupId::ProjectDebugSettings, VX_DATA_CLASS_LOCATION()));

    // A group open while the copy is made: the copy registers nothing.
    m_handler->dataClassBegin(ItemGroupLocationInfo(ItemGroupId::ProjectPreviewSettings, VX_DATA_CLASS_LOCATION()));
    // If the copy constructor registered the item, its id would turn up in the preview group,
    // whose id list is checked to be empty below.
    RecordingIntRange copy(original);
    m_handler->dataClassEnd(ItemGroupLocationInfo(ItemGroupId::ProjectPreviewSettings, VX_DATA_CLASS_LOCATION()));

    EXPECT_TRUE(g_notifications.empty());
    EXPECT_TRUE(m_handler->getGroupNode(ItemGroupId::ProjectPreviewSettings)->getItemIdGroup()->getItemIds().empty());
    EXPECT_EQ(copy.getItemId(), ItemId::DebugGrooveCount);
    EXPECT_EQ(copy.get(), 6);
    EXPECT_EQ(copy.getDefaultValue(), 4);
    // Copy construction brings a working range along, in contrast to assigning to an item that
    // never had one: 11 is refused and the lower bound 0 is accepted.
    EXPECT_FALSE(copy.set(11, NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_TRUE(copy.set(0, NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_EQ(original.get(), 6);
}

TEST_F(VxProjectDataTypeTest, ItemIdNames)
{
    // The values sit at the edges of the named ids: 99 and 100 fill the gap between 98 and 101,
    // 119 follows the last named one tested, and -1 lies below zero. Unnamed values give an empty
    // name rather than an error.
    const std::pair<int, const char*> cases[] = {
        {0, "NotSet"}, {2, "AudioGain"},       {98, "DefaultAudioDataDirectory"}, {99, ""}, {100, ""},
        {101, "RecentProjects"}, {118, "DebugGrooveCount"}, {119, ""}, {-1, ""}};
    for (const auto& [value, name] : cases)
        EXPECT_EQ(getEnumValueName(static_cast<ItemId>(value)), name) << value;
}

TEST_F(VxProjectDataTypeTest, UninitialisedIdentifierItemsStartWithFreshIdentifiers)
{
    VxProjectDataUuid first(ItemId::EffectId);
    VxProjectDataUuid second(ItemId::EffectId);
    EXPECT_FALSE(first.isInitialised());
    // The value differs from a default-constructed identifier, from the item's own default and
    // from the value of a second item with the same item id, so it is generated for each item
    // separately.
    EXPECT_NE(first.get(), VX::Util::VxUuid());
    EXPECT_NE(first.get(), first.getDefaultValue());
    EXPECT_NE(first.get(), second.get());
}

TEST_F(VxProjectDataTypeTest, UnitPoolItemAcceptsTolerantlyEqualValues)
{
    using VX::Util::Units::hertz_t;
    VxProjectDataHertzPool frequency(ItemId::Frequency);
    frequency.setPool({hertz_t(12.0), hertz_t(24.0), hertz_t(36.0), hertz_t(48.0)}, hertz_t(12.0));
    // This is the next double above 24. An exact comparison would not find it in the pool, but the
    // tolerant one matches it to the entry at index 1. 25 is too far from any entry.
    EXPECT_TRUE(frequency.set(hertz_t(24.000000000000004), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_EQ(frequency.indexOfCurrentValue(), 1);
    EXPECT_FALSE(frequency.set(hertz_t(25.0), NotificationOptions::None, ChangeOrigin::Setter));
}

// The program's own dimensionless units: factor 1, told apart only by their type.
static_assert(!std::is_same_v<VX::Util::Units::decibel_t, VX::Util::Units::layout_pitch_t>);
static_assert(!std::is_same_v<VX::Util::Units::decibel_t, VX::Util::Units::revolution_t>);
static_assert(!std::is_same_v<VX::Util::Units::layout_pitch_t, VX::Util::Units::revolution_t>);
static_assert(!std::is_same_v<VX::Util::Units::decibel_t, VX::Util::Units::scalar_t>);

TEST(VxUnitsTest, OwnDimensionlessUnitsHaveFactorOneAndVelocityIsHundredthsOfMetresPerSecond)
{
    using namespace VX::Util::Units;
    EXPECT_DOUBLE_EQ(scalar_t(decibel_t(3.5)).value(), 3.5);
    EXPECT_DOUBLE_EQ(scalar_t(layout_pitch_t(3.5)).value(), 3.5);
    EXPECT_DOUBLE_EQ(scalar_t(revolution_t(3.5)).value(), 3.5);
    EXPECT_DOUBLE_EQ(units::velocity::meters_per_second_t(centimeters_per_second_t(250.0)).value(), 2.5);
    // The conversion multiplies by a rounded value of pi, hence a tolerance in place of an exact
    // comparison.
    EXPECT_NEAR(units::angle::radian_t(degree_t(180.0)).value(), 3.141592653589793, 1e-15);
}

// Every way a text enters an item stores at most what a document holds, as the valid UTF-8 a document holds.
TEST_F(VxProjectDataTypeTest, TextsAreStoredValidAndCutToWhatADocumentHolds)
{
    using RecordingText = RecordingItem<VxProjectDataString>;
    const std::string umlaut = "\xC3\xA4";
    // The replacement character takes three bytes in UTF-8, so text gets longer when a single
    // invalid byte is replaced by it.
    const std::string replacement = "\xEF\xBF\xBD";
    const auto repeated = [](const std::string& piece, std::size_t count) {
        std::string text;
        for (std::size_t index = 0; index < count; ++index)
            text += piece;
        return text;
    };
    struct Case
    {
        const char* name;
        std::string text;
        std::string stored;
    };
    // The limit counts bytes but cuts between characters. In the fifth case the two-byte character
    // would end one byte past the limit, so it is dropped whole. In the last case 30000 invalid
    // bytes become 90000 bytes of replacement characters, of which 21845 whole ones, 65535 bytes,
    // are kept.
    const Case cases[] = {
        {"a title that fits", "Night Drive", "Night Drive"},
        {"the longest ASCII text", std::string(MaximumTextBytes, 'x'), std::string(MaximumTextBytes, 'x')},
        {"ASCII beyond", std::string(70000, 'x'), std::string(MaximumTextBytes, 'x')},
        {"a character across the end", std::string(MaximumTextBytes - 1, 'x') + umlaut,
         std::string(MaximumTextBytes - 1, 'x')},
        {"broken bytes that grow as they are written", std::string(30000, '\x80'), repeated(replacement, 21845)},
    };
    for (const auto& c : cases)
    {
        // Each way in gets a fresh item, so a result cannot be left over from the other. set
        // returns true for text that had to be cut: shortening is not a refusal.
        RecordingText set(ItemId::TrackTitle, "");
        EXPECT_TRUE(set.set(c.text, NotificationOptions::None, ChangeOrigin::Setter)) << c.name;
        EXPECT_EQ(set.get(), c.stored) << c.name << ": set";
        RecordingText assigned(ItemId::TrackTitle, "");
        EXPECT_EQ(assigned.assign(c.text), c.stored) << c.name << ": assign";
    }
}
