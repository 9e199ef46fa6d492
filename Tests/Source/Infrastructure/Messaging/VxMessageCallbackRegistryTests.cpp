/*
 * Tests the callback registry on its own, without a message loop. Callbacks that append a tag to a
 * shared list are registered under two ids and two receivers, fetched by id and run, so the list
 * shows which ones came back and in what order.
 */
#include "Infrastructure/Messaging/VxMessageCallbackRegistry.h"

#include <juce_events/juce_events.h>
#include <gmock/gmock.h>

using VX::Messaging::VxMessageCallbackRegistry;
using testing::ElementsAre;

namespace
{
struct Fixture
{
    std::vector<int> calls;
    // The callback keeps the fixture's address, so the fixture has to outlive the registry and
    // every vector that holds copies of the callback.
    VxMessageCallbackRegistry::Callback recorder(int tag)
    {
        return [this, tag](const juce::Message&) { calls.push_back(tag); };
    }
};

void runAll(const std::vector<VxMessageCallbackRegistry::Callback>& callbacks)
{
    const juce::Message message;
    for (const auto& callback : callbacks)
        callback(message);
}
} // namespace

TEST(VxMessageCallbackRegistry, KeepsRegistrationOrderAndRemovesPerReceiverUnderEveryId)
{
    Fixture fixture;
    VxMessageCallbackRegistry registry;
    int first = 0;
    int second = 0;
    registry.addCallback(9, &first, fixture.recorder(1));
    registry.addCallback(9, &second, fixture.recorder(2));
    registry.addCallback(9, &first, fixture.recorder(3));
    registry.addCallback(15, &first, fixture.recorder(4));

    // Starts with a stray callback to show that getCallbacks() replaces the content of the vector:
    // if it appended, the calls would read 99, 1, 2, 3.
    std::vector<VxMessageCallbackRegistry::Callback> callbacks{fixture.recorder(99)};
    ASSERT_TRUE(registry.getCallbacks(9, callbacks));
    runAll(callbacks);
    EXPECT_THAT(fixture.calls, ElementsAre(1, 2, 3));

    // Three in all, two under id 9 and one under id 15; the second removal finds nothing and
    // returns 0.
    EXPECT_EQ(registry.removeCallbacksOfReceiver(&first), 3);
    EXPECT_EQ(registry.removeCallbacksOfReceiver(&first), 0);
    fixture.calls.clear();
    ASSERT_TRUE(registry.getCallbacks(9, callbacks));
    runAll(callbacks);
    EXPECT_THAT(fixture.calls, ElementsAre(2));
    EXPECT_FALSE(registry.isEmpty());

    // An id whose receivers have all gone keeps its empty vector; an id never registered has none.
    EXPECT_EQ(registry.removeCallbacksOfReceiver(&second), 1);
    EXPECT_TRUE(registry.isEmpty());
    EXPECT_TRUE(registry.getCallbacks(15, callbacks));
    EXPECT_TRUE(callbacks.empty());
    EXPECT_FALSE(registry.getCallbacks(16, callbacks));
}
