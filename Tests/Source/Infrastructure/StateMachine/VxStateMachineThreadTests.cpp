/*
 * Checks the thread on which the state machine works through its events: one at a time in the
 * order of arrival, and what becomes of them when the application shuts down. The shutdown test
 * registers a recorder as the shutdown synchronizer, so it can see the thread report its end. It
 * parks the thread inside an action with a gate, which makes the order of queueing, stop and
 * release certain.
 */
#include "StateMachineFixture.h"

#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"

#include <gmock/gmock.h>

using StateMachineTesting::ActionGate;
using StateMachineTesting::JournalListener;
using testing::ElementsAre;

namespace StateMachineThreadTesting
{
// Records which asynchronous tasks reported their end.
class ReportedEnds : public VX::Lifecycle::VxIShutdownSynchronizer
{
public:
    void setRunLevel(RunLevel) override {}
    void waitForAsynchronousTasks() override {}
    void reportTaskFinished(VX::Lifecycle::VxAsyncTaskId taskId) override
    {
        // The report can arrive on another thread than the one that polls hasReported, hence the
        // lock in both.
        std::lock_guard lock(m_mutex);
        m_reported.push_back(taskId);
    }
    bool hasReported(VX::Lifecycle::VxAsyncTaskId taskId) const
    {
        std::lock_guard lock(m_mutex);
        return std::find(m_reported.begin(), m_reported.end(), taskId) != m_reported.end();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<VX::Lifecycle::VxAsyncTaskId> m_reported;
};
} // namespace StateMachineThreadTesting

class VxStateMachineThreadTest : public StateMachineFixture
{
};

TEST_F(VxStateMachineThreadTest, EventsRunOneAtATimeInArrivalOrderEachWithItsNotifications)
{
    JournalListener listener("listener", m_journal);
    enterInitialState();
    m_journal.clear();

    post(std::make_shared<VxEventSwitchCurrentSide>(0));
    post(std::make_shared<VxEventSwitchCurrentSide>(1));
    ASSERT_TRUE(pumpUntilProcessed(post(std::make_shared<VxEventSwitchCurrentSide>(2))));

    const std::string exit = "listener exit [DiscLayout] <SwitchCurrentSide> now [DiscLayout]";
    const std::string entry = "listener entry [DiscLayout] <SwitchCurrentSide> now [DiscLayout]";
    EXPECT_THAT(m_journal.entries(),
                ElementsAre(exit, "action onSwitchCurrentSide(0) [DiscLayout]", entry, exit,
                            "action onSwitchCurrentSide(1) [DiscLayout]", entry, exit,
                            "action onSwitchCurrentSide(2) [DiscLayout]", entry));
}

TEST_F(VxStateMachineThreadTest, AStopEndsTheThreadAfterTheEventInProgressAndDropsTheQueuedOnes)
{
    StateMachineThreadTesting::ReportedEnds ends;
    // Registers the address of a local object, so the test has to take it back before it returns.
    InterfaceManager::setInterface<VX::Lifecycle::VxIShutdownSynchronizer>(&ends);
    ActionGate gate;
    // Were a queued event processed after the stop, the thread would never end.
    ActionGate neverOpened;
    m_actions.m_script["onGenerateGroove"] = [&gate] { gate.waitHere(); };
    m_actions.m_script["onSwitchCurrentSide"] = [&neverOpened] { neverOpened.waitHere(); };
    enterInitialState();

    const auto generate = post(EventId::GenerateGroove);
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&gate] { return gate.hasArrived(); }));
    post(EventId::SwitchCurrentSide);
    post(EventId::SwitchCurrentSide);
    // Both events must have reached the queue before the stop, or they would be dismissed on
    // arrival and the test would not show that queued ones are dropped.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return countLogLines("Queueing event SwitchCurrentSide") == 2; }));

    VxMessageApplicationIsShuttingDown shuttingDown;
    // Sent while the action is still held, so the stop is known before the thread can take the
    // next event.
    VxMessageHandler::postMessageSync(shuttingDown);
    gate.open();
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil(
        [&ends] { return ends.hasReported(VX::Lifecycle::VxAsyncTaskId::StateMachineThread); }));

    EXPECT_THAT(m_processed->numbers(), ElementsAre(generate));
    EXPECT_EQ(m_machine->getCurrentState(), StateId::GrooveProcessing) << "the event in progress ran to its end";
    EXPECT_FALSE(neverOpened.hasArrived());

    // Later events are counted as received but dismissed.
    post(EventId::GrooveProcessingDidFinish);
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] {
        return m_log.contains("Thread: Program is shutting down, so message is not queued and thus dismissed.");
    }));
    EXPECT_TRUE(m_log.contains("Thread: Received thread pool message for queueing: GrooveProcessingDidFinish"));
    // The dismissed event was received but is never processed, so both comparisons keep reporting
    // outstanding work.
    EXPECT_TRUE(m_machine->compareEventCounter(true));
    EXPECT_TRUE(m_machine->compareEventCounter(false));

    // The machine is destroyed while the synchronizer is still registered, and the registration
    // goes before ends does.
    destroyMachine();
    InterfaceManager::removeInterface<VX::Lifecycle::VxIShutdownSynchronizer>();
}
