#include "Infrastructure/StateMachine/VxStateMachineListenerList.h"

#include "Support/HangGuard.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using VX::StateMachine::VxStateMachineListenerList;
using testing::ElementsAre;

namespace
{
struct NamedListener
{
    std::string name;
};

using List = VxStateMachineListenerList<NamedListener>;

// Calls every listed entry with the given function, as a notification pass does.
int notifyAll(List& list, const std::function<void(NamedListener&)>& call)
{
    int called = 0;
    for (const auto& entry : list.snapshot())
        called += entry->invoke(call) ? 1 : 0;
    return called;
}
} // namespace

// A call that opens a modal loop gets the next notification for the same entry on the same thread, from inside
// that loop; the entry must deliver it, and a removal from there must neither wait for itself nor call again.
TEST(VxStateMachineListenerListTest, ANestedCallOnTheSameEntryAndThreadIsDeliveredAndMayRemoveTheListener)
{
    const Quorvin::Test::HangGuard guard("a nested call on one listener entry", std::chrono::seconds(60));
    NamedListener listener{"main"};
    List list;
    list.add(&listener);
    std::vector<std::string> calls;

    const auto entries = list.snapshot();
    ASSERT_EQ(entries.size(), 1u);
    const bool outer = entries.front()->invoke([&](NamedListener& called) {
        calls.push_back("outer " + called.name);
        const bool inner = entries.front()->invoke([&](NamedListener& nested) {
            calls.push_back("inner " + nested.name);
            EXPECT_TRUE(list.remove(&nested));
        });
        EXPECT_TRUE(inner);
        EXPECT_FALSE(entries.front()->invoke([&](NamedListener&) { calls.push_back("after removal"); }));
    });

    EXPECT_TRUE(outer);
    EXPECT_THAT(calls, ElementsAre("outer main", "inner main"));
    EXPECT_EQ(notifyAll(list, [&](NamedListener&) { calls.push_back("later"); }), 0);
}

// The entry keeps no lock during a call: another thread notifies and adds listeners meanwhile, and a removal on
// another thread returns only once the running call has ended.
TEST(VxStateMachineListenerListTest, ARemovalOnAnotherThreadWaitsForTheRunningCallOnly)
{
    const Quorvin::Test::HangGuard guard("a removal during a running call", std::chrono::seconds(60));
    NamedListener first{"first"};
    NamedListener second{"second"};
    List list;
    list.add(&first);
    list.add(&second);

    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool release = false;
    std::atomic<bool> callEnded{false};
    std::thread caller([&] {
        list.snapshot().front()->invoke([&](NamedListener&) {
            std::unique_lock<std::mutex> lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            callEnded = true;
        });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return started; });
    }

    // While the first entry's call runs on the caller thread, this thread reaches the list and the entry freely.
    std::vector<std::string> names;
    EXPECT_EQ(notifyAll(list, [&](NamedListener& listener) { names.push_back(listener.name); }), 2);
    EXPECT_THAT(names, ElementsAre("first", "second"));
    NamedListener third{"third"};
    list.add(&third);

    std::atomic<bool> endedWhenRemoved{false};
    std::thread remover([&] {
        list.remove(&first);
        endedWhenRemoved = callEnded.load();
    });
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    remover.join();
    caller.join();

    EXPECT_TRUE(endedWhenRemoved.load());
    names.clear();
    EXPECT_EQ(notifyAll(list, [&](NamedListener& listener) { names.push_back(listener.name); }), 2);
    EXPECT_THAT(names, ElementsAre("second", "third"));
}
