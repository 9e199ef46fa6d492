/*
 * Tests a value wrapper whose policy types decide which new values it accepts: a range, a pool of
 * members, a constant, or no limit. A value given to set() or assign() must pass the policy; it is
 * then stored between the write hooks, and a notification follows if bit zero of the flags is set.
 * The first initial value also becomes the default, and later ranges or pools leave both
 * unchanged. Two subclasses override the hooks, one to record their order and one to count open
 * reads.
 */
#include "Typewrapper/Const.h"
#include "Typewrapper/Flags.h"
#include "Typewrapper/JuceArray.h"
#include "Typewrapper/TolerantEquality.h"
#include "Typewrapper/Unit.h"
#include "Typewrapper/ValuePool.h"
#include "Typewrapper/ValueRange.h"
#include "Typewrapper/Wrapper.h"

#include <gmock/gmock.h>
#include <units.h>

#include <cfloat>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Ostrel::Typewrapper;

namespace
{
struct Notification
{
    int flags;
    int origin;
};

// Records the hook calls and notifications of an int value.
class RecordingInt : public Wrapper<int>
{
public:
    using Wrapper<int>::Wrapper;

    // The hooks take no real lock; they note the call, so that tests can compare the order of
    // locking, unlocking and notifying.
    void lockWrite() override { events.push_back("lockWrite"); }
    void unlockWrite() override { events.push_back("unlockWrite"); }
    void lockRead() const override { events.push_back("lockRead"); }
    void unlockRead() const override { events.push_back("unlockRead"); }
    void notifyChange(int flags, int origin) override
    {
        events.push_back("notify");
        notifications.push_back({flags, origin});
    }

    // Mutable because the read hooks are const and must still record.
    mutable std::vector<std::string> events;
    std::vector<Notification> notifications;
};

// A value whose copy throws on demand, to see the closing hook run on the exception path.
struct FragileValue
{
    // Starts off, so that a wrapper can be built around a value before copies begin to fail.
    static inline bool throwOnCopy = false;

    FragileValue() = default;
    FragileValue(const FragileValue&)
    {
        if (throwOnCopy)
            throw std::runtime_error("copy failed");
    }
    FragileValue& operator=(const FragileValue&) = default;
};

class FragileWrapper : public Wrapper<FragileValue>
{
public:
    using Wrapper<FragileValue>::Wrapper;
    // Goes up on opening and down on closing, so zero after a call means that the hooks were
    // balanced.
    void lockRead() const override { ++openReads; }
    void unlockRead() const override { --openReads; }
    mutable int openReads = 0;
};

using RangedDouble = Wrapper<double, ValueRange>;
using RangedInt = Wrapper<int, ValueRange>;
using ScalarUnit = Wrapper<units::dimensionless::scalar_t, Unit, ValueRange>;
} // namespace

TEST(TypewrapperTest, InitialValueIsDefaultAndOnlyTheFirstOneCounts)
{
    Wrapper<int> value(5);
    EXPECT_TRUE(value.isInitialised());
    EXPECT_EQ(value.get(), 5);
    EXPECT_EQ(value.getDefaultValue(), 5);
    EXPECT_FALSE(value.setInitialValue(9));
    EXPECT_EQ(value.get(), 5);

    // Without an initial value get() still answers, with the zero of int, and the first
    // setInitialValue() is accepted.
    Wrapper<int> uninitialised;
    EXPECT_FALSE(uninitialised.isInitialised());
    EXPECT_EQ(uninitialised.get(), 0);
    EXPECT_TRUE(uninitialised.setInitialValue(3));
    EXPECT_EQ(uninitialised.getDefaultValue(), 3);
}

TEST(TypewrapperTest, SetStoresBetweenWriteHooksAndNotifiesAfterwardsOnlyWithBitZero)
{
    RecordingInt value(1);
    // Drops whatever was recorded so far, so that the comparison covers set() alone.
    value.events.clear();

    EXPECT_TRUE(value.set(7, NotificationOptions::SendNotification, ChangeOrigin::Setter));
    EXPECT_THAT(value.events, testing::ElementsAre("lockWrite", "unlockWrite", "notify"));
    ASSERT_EQ(value.notifications.size(), 1u);
    EXPECT_EQ(value.notifications[0].flags, 1);
    EXPECT_EQ(value.notifications[0].origin, ChangeOrigin::Setter);
    EXPECT_EQ(value.getDefaultValue(), 1) << "set never touches the default";

    // Equal value: stored and notified again.
    EXPECT_TRUE(value.set(7, 3, ChangeOrigin::Reset));
    ASSERT_EQ(value.notifications.size(), 2u);
    // 3 is binary 11: bit zero is set, so the notification goes out, and the whole flags value is
    // passed on, not just that bit.
    EXPECT_EQ(value.notifications[1].flags, 3);

    value.events.clear();
    // With no bit set the value is still stored under the write hooks, but the notifications stay
    // at two.
    EXPECT_TRUE(value.set(8, NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_THAT(value.events, testing::ElementsAre("lockWrite", "unlockWrite"));
    EXPECT_EQ(value.notifications.size(), 2u);

    value.events.clear();
    EXPECT_EQ(value.get(), 8);
    EXPECT_THAT(value.events, testing::ElementsAre("lockRead", "unlockRead"));
}

TEST(TypewrapperTest, AssignNotifiesAsAssignmentAndReturnsTheCurrentValue)
{
    RecordingInt value(1);
    EXPECT_EQ(value.assign(4), 4);
    ASSERT_EQ(value.notifications.size(), 1u);
    EXPECT_EQ(value.notifications[0].flags, NotificationOptions::SendNotification);
    EXPECT_EQ(value.notifications[0].origin, ChangeOrigin::Assignment);

    RangedInt ranged;
    // 11 lies above the maximum of 10, so assign() keeps 5 and returns it; the caller sees the
    // refusal from the returned value.
    ranged.setRangeAndInitialValue(0, 10, 5);
    EXPECT_EQ(ranged.assign(11), 5) << "a refused value leaves the current one";
}

TEST(TypewrapperTest, ReadHookClosesWhenCopyingThrows)
{
    FragileWrapper value(FragileValue{});
    // Switched on after the wrapper is built, so that the throw comes from get(). The flag is
    // static and must be switched off again, or later copies would throw too.
    FragileValue::throwOnCopy = true;
    EXPECT_THROW(value.get(), std::runtime_error);
    FragileValue::throwOnCopy = false;
    EXPECT_EQ(value.openReads, 0);
}

TEST(TypewrapperTest, RangeRefusesEverythingUntilSetWithRealBounds)
{
    // While no range has been set, not even the value it already holds is accepted.
    RangedDouble neverSet(1.0);
    EXPECT_FALSE(neverSet.set(1.0, 0, 0));

    RangedDouble sentinelMinimum;
    // This is DBL_MIN, the smallest positive normal double, not the most negative one. As a
    // minimum it marks the range as not set, so 5.0 is refused although it lies between the
    // bounds. DBL_MAX does the same as a maximum below.
    sentinelMinimum.setRangeAndInitialValue(2.2250738585072014e-308, 10.0, 1.0);
    EXPECT_FALSE(sentinelMinimum.set(5.0, 0, 0));

    RangedDouble sentinelMaximum;
    sentinelMaximum.setRangeAndInitialValue(0.0, 1.7976931348623157e308, 1.0);
    EXPECT_FALSE(sentinelMaximum.set(5.0, 0, 0));

    RangedInt intSentinel;
    // For int the lowest value is the marker, and one above it is a real bound. The second call
    // replaces the range although the value is already initialised, so 5 is then accepted.
    intSentinel.setRangeAndInitialValue(std::numeric_limits<int>::min(), 10, 1);
    EXPECT_FALSE(intSentinel.set(5, 0, 0));
    intSentinel.setRangeAndInitialValue(std::numeric_limits<int>::min() + 1, 10, 1);
    EXPECT_TRUE(intSentinel.set(5, 0, 0));
}

TEST(TypewrapperTest, RangeIncludesBothBoundsAndRefusesNaN)
{
    RangedDouble value;
    value.setRangeAndInitialValue(0.0, 10.0, 3.0);
    EXPECT_EQ(value.get(), 3.0);
    EXPECT_TRUE(value.set(0.0, 0, 0));
    EXPECT_TRUE(value.set(10.0, 0, 0));
    EXPECT_FALSE(value.set(10.000001, 0, 0));
    EXPECT_FALSE(value.set(-0.000001, 0, 0));
    // NaN compares false with both bounds, so a check that only looked for values below or above
    // them would let it in. The last accepted value, 10.0, stays.
    EXPECT_FALSE(value.set(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    EXPECT_EQ(value.get(), 10.0);
}

TEST(TypewrapperTest, NewRangeOnInitialisedValueKeepsTheValueEvenOutsideIt)
{
    RangedDouble value;
    value.setRangeAndInitialValue(0.0, 10.0, 8.0);
    // Only the range is replaced: 8.0 stays as value and default though it is above the new
    // maximum, while later values are checked against -1.0 to 1.0.
    value.setRangeAndInitialValue(-1.0, 1.0, 0.0);
    EXPECT_EQ(value.get(), 8.0);
    EXPECT_EQ(value.getDefaultValue(), 8.0);
    EXPECT_EQ(value.getMinimum(), -1.0);
    EXPECT_FALSE(value.set(2.0, 0, 0));
    EXPECT_TRUE(value.set(1.0, 0, 0));
}

TEST(TypewrapperTest, RangeOrDefaultAloneLeaveTheValueAndAreNeitherValidatedNorNotified)
{
    RangedDouble range;
    range.setRange(0.0, 1.0);
    EXPECT_FALSE(range.isInitialised());
    EXPECT_TRUE(range.set(1.0, 0, 0)) << "a range set alone validates";
    // set() stored 1.0 but did not initialise the wrapper, so this first initial value is still
    // taken and replaces it with 0.5.
    range.setInitialValue(0.5);
    // 0.5 is below the new minimum of 2.0 and stays all the same; a range is applied to later
    // set() calls.
    range.setRange(2.0, 3.0);
    EXPECT_EQ(range.get(), 0.5);
    EXPECT_EQ(range.getDefaultValue(), 0.5);
    EXPECT_FALSE(range.set(1.5, 0, 0));

    RecordingInt value(1);
    value.events.clear();
    // A new default is written under the write hooks like a value, but nothing is notified and the
    // current value stays 1.
    value.setDefaultValue(4);
    EXPECT_THAT(value.events, testing::ElementsAre("lockWrite", "unlockWrite"));
    EXPECT_EQ(value.getDefaultValue(), 4);
    EXPECT_EQ(value.get(), 1);
    EXPECT_TRUE(value.isInitialised());
    EXPECT_FALSE(value.setInitialValue(9)) << "a new default does not make the value uninitialised";
    EXPECT_TRUE(value.notifications.empty());
}

TEST(TypewrapperTest, UnitValuesUseTheRangeOfTheirUnderlyingDouble)
{
    ScalarUnit value;
    // No range yet, so the value is refused as for a plain double. With the range set, 24.0 equals
    // the maximum and passes, while 24.5 is refused and leaves 24.0.
    EXPECT_FALSE(value.set(units::dimensionless::scalar_t(0.5), 0, 0));
    value.setRangeAndInitialValue(units::dimensionless::scalar_t(-24.0), units::dimensionless::scalar_t(24.0),
                                  units::dimensionless::scalar_t(0.0));
    EXPECT_TRUE(value.set(units::dimensionless::scalar_t(24.0), 0, 0));
    EXPECT_FALSE(value.set(units::dimensionless::scalar_t(24.5), 0, 0));
    EXPECT_DOUBLE_EQ(value.get().value(), 24.0);
}

TEST(TypewrapperTest, ConstValueNeverChanges)
{
    Wrapper<int, Const> constant(200);
    EXPECT_EQ(constant.assign(101), 200);
    EXPECT_FALSE(constant.set(110, NotificationOptions::SendNotification, ChangeOrigin::Setter));
    EXPECT_EQ(constant.get(), 200);
    EXPECT_EQ(constant.getDefaultValue(), 200);
}

TEST(TypewrapperTest, ContainerIsCopiedWholeOnGetAndSet)
{
    Wrapper<std::vector<double>, JuceArray> rates(std::vector<double>{44100.0, 48000.0});
    // get() gives an independent copy, so appending to it leaves two elements in the wrapper until
    // set() stores the longer vector.
    auto copy = rates.get();
    copy.push_back(96000.0);
    EXPECT_EQ(rates.get().size(), 2u);
    EXPECT_TRUE(rates.set(copy, 0, 0));
    EXPECT_THAT(rates.get(), testing::ElementsAre(44100.0, 48000.0, 96000.0));
    EXPECT_TRUE(rates.set({}, 0, 0));
    EXPECT_TRUE(rates.get().empty());
}

TEST(TypewrapperTest, CopyKeepsValueDefaultAndRange)
{
    RangedDouble original;
    original.setRangeAndInitialValue(-24.0, 24.0, 0.0);
    original.set(3.0, 0, 0);
    // Value 3.0 and default 0.0 differ, so mixing them up in the copy would show; 25.0 is refused
    // because the maximum of 24.0 came along.
    RangedDouble copy(original);
    EXPECT_EQ(copy.get(), 3.0);
    EXPECT_EQ(copy.getDefaultValue(), 0.0);
    EXPECT_TRUE(copy.isRangeSet());
    EXPECT_FALSE(copy.set(25.0, 0, 0));
    // The handle of a copy must refer to the copy; one taken over from the original would still
    // refer to the original.
    EXPECT_EQ(&copy.getHandle().get(), &copy);
}

TEST(TypewrapperTest, FlagsStartAtZero)
{
    enum class SomeFlags : std::uint32_t
    {
        First = 1,
        Second = 2
    };
    Flags<SomeFlags> flags;
    EXPECT_EQ(flags.getFlags(), 0u);
    flags.setFlags(2);
    EXPECT_TRUE(flags.hasFlag(SomeFlags::Second));
    EXPECT_FALSE(flags.hasFlag(SomeFlags::First));
}

TEST(TypewrapperTest, TolerantEqualityOfDoubles)
{
    struct Case
    {
        double a;
        double b;
        bool equal;
    };
    // Near 1.0 a difference of one epsilon passes and four do not. The tiny pair differs by
    // 1e-300, far more than DBL_MIN at about 2.2e-308 and half of the larger value, so neither
    // closeness to zero nor relative size makes it equal. NaN equals nothing, itself included.
    const Case cases[] = {
        {24.0, 24.000000000000004, true},          // a rounding in the last bit
        {1.0, 1.0 + DBL_EPSILON, true},
        {1.0, 1.0 + 4 * DBL_EPSILON, false},
        {0.0, DBL_MIN / 2, true},                  // closer than the smallest normal value
        {1e-300, 2e-300, false},                   // tiny but far apart relative to their size
        {-5.0, 5.0, false},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(tolerantlyEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(tolerantlyEqual(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(TypewrapperTest, FloatingPoolAcceptsTolerantlyEqualMembersOnly)
{
    Wrapper<double, ValuePool> value;
    // On an uninitialised wrapper setPool() also sets the initial value, here the member at index
    // 0.
    value.setPool({12.0, 24.0, 36.0, 48.0}, 12.0);
    EXPECT_EQ(value.indexOfCurrentValue(), 0);

    // The candidates are tried in order on one wrapper. 48.0 is the last one accepted and the
    // three after it are refused, so the value ends as 48.0 at index 3.
    const std::pair<double, bool> cases[] = {
        {24.0, true}, {24.000000000000004, true}, {48.0, true}, {25.0, false}, {48.0000001, false}, {0.0, false}};
    for (const auto& [candidate, accepted] : cases)
        EXPECT_EQ(value.set(candidate, 0, 0), accepted) << candidate;
    EXPECT_EQ(value.get(), 48.0);
    EXPECT_EQ(value.indexOfCurrentValue(), 3);
}

TEST(TypewrapperTest, EmptyPoolAcceptsAnythingAndIntegerPoolsCompareExactly)
{
    Wrapper<int, ValuePool> unrestricted(1);
    EXPECT_TRUE(unrestricted.set(-123456, 0, 0));
    // -1 means that the current value has no place in the pool.
    EXPECT_EQ(unrestricted.indexOfCurrentValue(), -1);

    enum class Colour
    {
        Red,
        Green,
        Blue
    };
    Wrapper<Colour, ValuePool> colour;
    // The index is the place in the pool, not the number in the enum: Red is 0 in the enum but
    // second in the pool, so its index is 1.
    colour.setPool({Colour::Blue, Colour::Red}, Colour::Red);
    EXPECT_EQ(colour.indexOfCurrentValue(), 1);
    EXPECT_FALSE(colour.set(Colour::Green, 0, 0));
    EXPECT_TRUE(colour.set(Colour::Blue, 0, 0));
    EXPECT_EQ(colour.indexOfCurrentValue(), 0);
}

TEST(TypewrapperTest, NewPoolOnInitialisedValueKeepsTheValueEvenOutsideIt)
{
    Wrapper<int, ValuePool> value;
    value.setPool({1, 2, 3}, 2);
    // Replaces the members only. 2 stays as value and default although it is not in the new pool,
    // hence index -1, and 3 from the old pool is now refused.
    value.setPool({7, 8}, 7);
    EXPECT_EQ(value.get(), 2);
    EXPECT_EQ(value.getDefaultValue(), 2);
    EXPECT_EQ(value.indexOfCurrentValue(), -1);
    EXPECT_THAT(value.getPool(), testing::ElementsAre(7, 8));
    EXPECT_FALSE(value.set(3, 0, 0));
    EXPECT_TRUE(value.set(8, 0, 0));
}
