/*
 * Tests a guard that joins a condition, an action and a target state for one event class. Callers
 * hand in events as StateEvent pointers, and the guard passes them to its callbacks as NamedEvent.
 * The condition decides in check, the action runs in executeAction, and the thread mode settles
 * whether that happens on the caller's thread. Either callback may be null.
 */
#include "StateMachine/GuardObject.h"
#include "StateMachine/VxEvent.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

using namespace Ostrel::Lib::StateMachine;

namespace
{
// The template argument 4 is the event id that the guard reports through getEventId.
class NamedEvent : public VxEvent<4>
{
public:
    explicit NamedEvent(std::string name) : m_name(std::move(name)) {}
    const std::string m_name;
};

using NamedGuard = GuardObject<NamedEvent, 2>;
} // namespace

TEST(GuardObject, HandsTheEventOnAsItsOwnClass)
{
    std::string checked;
    std::string acted;
    NamedGuard guard([&](std::shared_ptr<NamedEvent> event) { checked = event->m_name; return event->m_name == "yes"; },
                     [&](std::shared_ptr<NamedEvent> event) { acted = event->m_name; }, 3);

    // Held as the base type on purpose: the guard has to cast it down before the callbacks can
    // read m_name.
    const std::shared_ptr<StateEvent> accepted = std::make_shared<NamedEvent>("yes");
    EXPECT_TRUE(guard.check(accepted));
    EXPECT_FALSE(guard.check(std::make_shared<NamedEvent>("no")));
    EXPECT_EQ(checked, "no");
    guard.executeAction(accepted);
    EXPECT_EQ(acted, "yes");

    EXPECT_EQ(guard.getEventId(), 4);
    EXPECT_EQ(guard.getTargetStateId(), 3);
    EXPECT_EQ(guard.getTiming(), 2) << "a new guard has the timing of its second template argument";
    guard.setTiming(8);
    EXPECT_EQ(guard.getTiming(), 8);
}

TEST(GuardObject, WithoutConditionRefusesAndWithoutActionDoesNothing)
{
    NamedGuard guard(nullptr, nullptr, 0);
    const auto event = std::make_shared<NamedEvent>("yes");
    EXPECT_FALSE(guard.check(event));
    guard.setThreadMode(NamedGuard::DetachedThread);
    guard.executeAction(event);
    EXPECT_EQ(event.use_count(), 1) << "no thread was started that holds the event";
}

TEST(GuardObject, ThreadModeOneRunsTheActionOnAThreadOfItsOwnAndReturnsAtOnce)
{
    std::promise<void> release;
    auto released = release.get_future().share();
    // Shared with the action, which may still be unwinding when the test ends.
    auto ranOn = std::make_shared<std::promise<std::thread::id>>();
    auto ranOnResult = ranOn->get_future();
    NamedGuard guard(nullptr,
                     [ranOn, released](std::shared_ptr<NamedEvent>) {
                         released.wait();
                         ranOn->set_value(std::this_thread::get_id());
                     },
                     0);
    guard.setThreadMode(NamedGuard::DetachedThread);

    guard.executeAction(std::make_shared<NamedEvent>("x"));
    // The action still waits for the release, so executeAction cannot have run it on this thread.
    release.set_value();
    // get blocks until the action has stored its thread id, so no sleep or join is needed.
    EXPECT_NE(ranOnResult.get(), std::this_thread::get_id());
}
