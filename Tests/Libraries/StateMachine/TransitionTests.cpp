/*
 * Tests a cell that keeps guards in the order they were added, plus an optional fallback.
 * selectGuard remembers the first guard that accepts the event; execute then runs that guard's
 * action, returns its target and clears the selection, or returns -1 when nothing is selected. The
 * cell owns its guards, and the journal makes their actions and deletions visible in order.
 */
#include "StateMachine/Guard.h"
#include "StateMachine/StateEvent.h"
#include "StateMachine/Transition.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace Ostrel::Lib::StateMachine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
class TestEvent : public StateEvent
{
public:
    explicit TestEvent(std::int32_t id) : m_id(id) {}
    std::int32_t getId() const override { return m_id; }

private:
    std::int32_t m_id;
};

// Records what the cell asks of it in a journal shared by all guards of a test.
class TestGuard : public Guard
{
public:
    // The journal is kept by reference and written to even in the destructor, so it must outlive
    // the guard and the cell that owns it.
    TestGuard(std::string name, std::int32_t target, std::int32_t acceptedEventId, std::vector<std::string>& journal)
        : Guard(target), m_name(std::move(name)), m_accepted_event_id(acceptedEventId), m_journal(journal)
    {
    }
    ~TestGuard() override { m_journal.push_back("delete " + m_name); }

    void executeAction(const std::shared_ptr<StateEvent>& event) override
    {
        m_journal.push_back("run " + m_name + " " + std::to_string(event->getId()));
    }
    bool check(const std::shared_ptr<StateEvent>& event) override
    {
        // Accepts exactly one event id and leaves no journal entry, so the journal holds actions
        // and deletions only.
        return event->getId() == m_accepted_event_id;
    }
    int getEventId() const override { return m_accepted_event_id; }
    std::int32_t getTiming() const override { return m_timing; }
    void setTiming(std::int32_t timing) override { m_timing = timing; }
    void setThreadMode(std::int32_t) override {}

private:
    std::string m_name;
    std::int32_t m_accepted_event_id;
    std::int32_t m_timing = 0;
    std::vector<std::string>& m_journal;
};

std::shared_ptr<StateEvent> event(std::int32_t id)
{
    return std::make_shared<TestEvent>(id);
}

class TransitionTest : public testing::Test
{
protected:
    // Returns an owning raw pointer: hand it to a cell with addGuard or setFallbackGuard, which
    // deletes it later.
    TestGuard* guard(const std::string& name, std::int32_t target, std::int32_t acceptedEventId)
    {
        return new TestGuard(name, target, acceptedEventId, m_journal);
    }

    // As a fixture member it outlives the cells inside the test bodies, whose guards still write
    // to it while being deleted.
    std::vector<std::string> m_journal;
};
} // namespace

TEST_F(TransitionTest, EmptyCellSelectsNothingAndExecutesNothing)
{
    Transition cell;
    EXPECT_FALSE(cell.hasGuards());
    EXPECT_FALSE(cell.selectGuard(event(1)));
    EXPECT_EQ(cell.getTargetState(), -1);
    // 256 is the answer when no guard is selected; with a selection the guard's timing is
    // returned.
    EXPECT_EQ(cell.getSelectedGuardInfo(), 256);
    EXPECT_EQ(cell.execute(event(1)), -1);
    EXPECT_THAT(m_journal, IsEmpty());
}

TEST_F(TransitionTest, FirstAcceptingGuardInListOrderIsSelectedAndRun)
{
    {
        Transition cell;
        // For event 1, "a" refuses because it wants 2, and "b" is taken before "c" although both
        // accept. The target moves from 30 to 20 with the selection.
        cell.addGuard(guard("a", 10, 2));
        cell.addGuard(guard("b", 20, 1));
        cell.addGuard(guard("c", 30, 1));
        EXPECT_EQ(cell.getTargetState(), 30) << "the cell's target is that of the last added guard";

        EXPECT_TRUE(cell.selectGuard(event(1)));
        EXPECT_EQ(cell.getTargetState(), 20);
        EXPECT_EQ(cell.execute(event(1)), 20);
        EXPECT_THAT(m_journal, ElementsAre("run b 1"));

        EXPECT_EQ(cell.getSelectedGuardInfo(), 256) << "execute clears the selection";
        EXPECT_EQ(cell.execute(event(1)), -1);
        EXPECT_THAT(m_journal, ElementsAre("run b 1"));
        // Emptied so that only the deletions at the end of the scope are left to compare.
        m_journal.clear();
    }
    EXPECT_THAT(m_journal, ElementsAre("delete a", "delete b", "delete c"));
}

TEST_F(TransitionTest, NoAcceptingGuardKeepsTheSelectionAsItWas)
{
    Transition cell;
    TestGuard* first = guard("a", 10, 1);
    first->setTiming(7);
    cell.addGuard(first);
    cell.addGuard(guard("b", 20, 2));

    EXPECT_FALSE(cell.selectGuard(event(3)));
    EXPECT_EQ(cell.getTargetState(), 20);
    EXPECT_EQ(cell.execute(event(3)), -1);

    EXPECT_TRUE(cell.selectGuard(event(1)));
    EXPECT_EQ(cell.getSelectedGuardInfo(), 7);
    // The result tells whether a selection exists, not whether this event was accepted. Guard "a"
    // from the call before stays selected.
    EXPECT_TRUE(cell.selectGuard(event(3))) << "a rejected event leaves the earlier selection";
    // Runs "a" with event 3, which its own condition would refuse, and returns its target 10.
    EXPECT_EQ(cell.execute(event(3)), 10);
    EXPECT_THAT(m_journal, ElementsAre("run a 3"));
}

TEST_F(TransitionTest, FallbackGuardServesOnlyACellWithoutConditionalGuards)
{
    {
        Transition cell;
        // Accepts only event 99, so being selected for event 1 below proves that its check is
        // skipped.
        cell.setFallbackGuard(guard("fallback", 5, 99));
        EXPECT_FALSE(cell.hasGuards()) << "the fallback guard is not a transition of the cell";
        EXPECT_TRUE(cell.selectGuard(event(1))) << "the fallback's own condition is not asked";
        EXPECT_EQ(cell.getTargetState(), 5);
        EXPECT_EQ(cell.execute(event(1)), 5);

        // From the first added guard on, the fallback no longer steps in, even when no guard
        // accepts the event.
        cell.addGuard(guard("a", 10, 2));
        EXPECT_TRUE(cell.hasGuards());
        EXPECT_FALSE(cell.selectGuard(event(1)));
        EXPECT_EQ(cell.execute(event(1)), -1);
    }
    // The fallback is deleted ahead of the guards in the list.
    EXPECT_THAT(m_journal, ElementsAre("run fallback 1", "delete fallback", "delete a"));
}
