/*
 * Posts events to the state machine and compares what it does with three records: the journal
 * written by listeners and scripted actions, the log, and the numbers of the processed events. The
 * tests run on the thread that has to deliver the listener notifications, so a transition with
 * listeners goes on while the test pumps messages, not while it merely waits. A test usually
 * enters the initial state, posts an event and pumps until that event is processed before it looks
 * at the records. The records keep growing through a test, so loops over several cases clear them
 * or compare against an earlier count.
 */
#include "StateMachineFixture.h"

#include "Support/StepCounter.h"
#include "Support/WaitUntil.h"

#include <gmock/gmock.h>

#include <stdexcept>

using StateMachineTesting::ActionGate;
using StateMachineTesting::JournalListener;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

class VxStateMachineTest : public StateMachineFixture
{
protected:
    // The position of the first log text from the given position on that contains the part; -1 when none.
    static int findText(const std::vector<std::string>& texts, const std::string& part, int from)
    {
        // A negative start is raised to 0, so a caller may pass its last result plus one even
        // after a miss: -1 gives 0 and the search begins again at the top.
        for (int index = std::max(from, 0); index < static_cast<int>(texts.size()); ++index)
            if (texts[static_cast<std::size_t>(index)].find(part) != std::string::npos)
                return index;
        return -1;
    }
};

TEST_F(VxStateMachineTest, BeforeTheInitialStateTheMachineIsInvalidStableAndIdle)
{
    EXPECT_EQ(m_machine->getCurrentState(), StateId::Invalid);
    EXPECT_TRUE(m_machine->isStableState());
    EXPECT_FALSE(m_machine->isTransitionalState());
    EXPECT_FALSE(m_machine->compareEventCounter(true));
    EXPECT_FALSE(m_machine->compareEventCounter(false));
    EXPECT_EQ(m_machine->getEventCounter(), -1);
    // The overloads with a state argument judge that state and not the current one, which is still
    // Invalid here. The three processing states are transitional; DiscLayout and even NumElements
    // count as stable.
    for (const auto& [state, transitional] : std::vector<std::pair<StateId, bool>>{{StateId::DiscLayout, false},
                                                                                    {StateId::ProjectProcessing, true},
                                                                                    {StateId::GrooveProcessing, true},
                                                                                    {StateId::TracksProcessing, true},
                                                                                    {StateId::NumElements, false}})
    {
        EXPECT_EQ(m_machine->isTransitionalState(state), transitional) << m_machine->getStateName(state);
        EXPECT_EQ(m_machine->isStableState(state), !transitional) << m_machine->getStateName(state);
    }
}

TEST_F(VxStateMachineTest, TheInitialStateIsEnteredBeforeItsListenersHearOfIt)
{
    // A JournalListener is on the machine's list from its construction on, without an addListener
    // call, and the order of construction is the order of notification seen below.
    JournalListener first("first", m_journal);
    JournalListener second("second", m_journal);

    m_machine->setInitialState();
    // Returned on this thread, which the entry notifications need: none can have run yet.
    EXPECT_EQ(m_machine->getCurrentState(), StateId::DiscLayout);
    EXPECT_TRUE(m_journal.entries().empty());
    // Until they have, the machine is not idle: a caller waiting for idleness must not tear it down.
    EXPECT_TRUE(m_machine->compareEventCounter(true));
    EXPECT_TRUE(m_machine->compareEventCounter(false));

    // Pumping lets the entry notifications run on this thread; the stand-alone job group is gone
    // once the job that entered the initial state has ended.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return !m_pool->hasJobGroup(VX::ThreadPool::StandAlone); }));
    EXPECT_THAT(m_journal.entries(), ElementsAre("first entry [DiscLayout] <SetInitalState> now [DiscLayout]",
                                                 "second entry [DiscLayout] <SetInitalState> now [DiscLayout]"));
    EXPECT_FALSE(m_machine->compareEventCounter(true));
    EXPECT_TRUE(m_log.contains("State changed: [Invalid] --> [DiscLayout]"));
    EXPECT_TRUE(m_log.contains("State machine events:"));
    EXPECT_TRUE(m_log.contains("\"StateMachineSetInitialStateJob\""));
    // Only the transitions that leave a transitional state reach the gatekeeper's table.
    EXPECT_EQ(countLogLines("Registering transitional states."), 7u);
    EXPECT_TRUE(m_log.contains(
        "Registering transitional states. Start state:GrooveProcessing-> Event:CancelGrooveProcessing-> End State: GrooveProcessing"));
    EXPECT_TRUE(m_log.contains(
        "Registering transitional states. Start state:TracksProcessing-> Event:TracksProcessingDidCancel-> End State: DiscLayout"));
}

TEST_F(VxStateMachineTest, TheInitialStateIsWaitedForWithoutAPollingPause)
{
    {
        // The counter lives in this block so that it covers setInitialState and not the pumping
        // further down.
        Quorvin::Test::StepCounter counter;
        m_machine->setInitialState();
        // Fewer steps than one pause of a polling wait would take: it returned on the job's signal.
        EXPECT_LT(counter.steps(), 25);
    }
    EXPECT_EQ(m_machine->getCurrentState(), StateId::DiscLayout);
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return !m_pool->hasJobGroup(VX::ThreadPool::StandAlone); }));
}

// Each case starts and ends in DiscLayout. The state after "now", or in brackets behind an action,
// is the machine's state at that moment and shows on which side of the switch the call was made:
// an exit still reads DiscLayout, an entry reads the target.
TEST_F(VxStateMachineTest, ExitNotificationsPrecedeTheSwitchAndEntryNotificationsPrecedeTheNextStep)
{
    struct Case
    {
        EventId event;
        EventId back; // leads back to DiscLayout; Invalid when already there
        std::vector<std::string> journal;
    };
    const std::vector<Case> cases = {
        // The action after the entry notifications.
        {EventId::AddTracks, EventId::TracksProcessingDidFinish,
         {"first exit [DiscLayout] <AddTracks> now [DiscLayout]", "second exit [DiscLayout] <AddTracks> now [DiscLayout]",
          "first entry [TracksProcessing] <AddTracks> now [TracksProcessing]",
          "second entry [TracksProcessing] <AddTracks> now [TracksProcessing]", "action onAddTracks [TracksProcessing]"}},
        // The action between the exit notifications and the switch.
        {EventId::GenerateGroove, EventId::GrooveProcessingDidFinish,
         {"first exit [DiscLayout] <GenerateGroove> now [DiscLayout]",
          "second exit [DiscLayout] <GenerateGroove> now [DiscLayout]", "action onGenerateGroove [DiscLayout]",
          "first entry [GrooveProcessing] <GenerateGroove> now [GrooveProcessing]",
          "second entry [GrooveProcessing] <GenerateGroove> now [GrooveProcessing]"}},
        // A self-transition notifies like any other.
        {EventId::SwitchCurrentSide, EventId::Invalid,
         {"first exit [DiscLayout] <SwitchCurrentSide> now [DiscLayout]",
          "second exit [DiscLayout] <SwitchCurrentSide> now [DiscLayout]", "action onSwitchCurrentSide(1) [DiscLayout]",
          "first entry [DiscLayout] <SwitchCurrentSide> now [DiscLayout]",
          "second entry [DiscLayout] <SwitchCurrentSide> now [DiscLayout]"}},
    };
    JournalListener first("first", m_journal);
    JournalListener second("second", m_journal);
    enterInitialState();

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(StateMachineClient::getEventName(testCase.event));
        // The records are emptied here because the return trip of the case before has written to
        // them as well.
        m_journal.clear();
        m_log.clear();
        ASSERT_TRUE(pumpUntilProcessed(post(testCase.event)));
        EXPECT_THAT(m_journal.entries(), ElementsAreArray(testCase.journal));

        // The log of a taken transition, in order.
        const auto texts = logTexts();
        // Holds the position of the latest line found. Each search starts one past it, so the
        // parts below have to appear in this order; a text that stands earlier in the log does not
        // count.
        int at = findText(texts, std::string(31, '-') + " Begin Transition \\\\\\", 0);
        for (const std::string& part :
             {std::string(" Processing event <") + std::string(StateMachineClient::getEventNameText(testCase.event)),
              std::string("Transition in progress: [DiscLayout] --> "), std::string(" State EXIT for event "),
              std::string(" Done: State EXIT for event "), std::string("State changed: [DiscLayout] --> "),
              std::string(" State ENTRY for event "), std::string(" Done: State ENTRY for event "),
              std::string(" State transition finished triggered by event "),
              std::string(std::string(31, '-') + " End Transition ///")})
        {
            // Tests the hit of the part before, while the message names the part about to be
            // searched; the last hit is tested after the loop.
            EXPECT_GE(at, 0) << part;
            at = findText(texts, part, at + 1);
        }
        EXPECT_GE(at, 0);

        // AddTracks and GenerateGroove leave the machine in a processing state, from which the
        // next case could not start. SwitchCurrentSide stays in DiscLayout and needs no way back.
        if (testCase.back != EventId::Invalid)
        {
            ASSERT_TRUE(pumpUntilProcessed(post(testCase.back)));
        }
        EXPECT_EQ(m_machine->getCurrentState(), StateId::DiscLayout);
    }
}

TEST_F(VxStateMachineTest, AListenerRemovedWhileItsNotificationWaitsIsNeverCalled)
{
    JournalListener first("first", m_journal);
    JournalListener doomed("doomed", m_journal);
    JournalListener twice("twice", m_journal);
    // Construction listed it once already, so this is a second entry and it hears of each change
    // twice. One removeListener call further down takes away one entry, hence the single lines for
    // the last event.
    m_machine->addListener(&twice);
    // The exit pass has posted every notification before the first one runs; removing the second
    // listener there leaves its notification waiting.
    first.m_on_exit = [this, &doomed] { m_machine->removeListener(&doomed); };
    // Entering the initial state gives entry notifications alone, so the hook first runs on the
    // exit for SwitchCurrentSide. It runs again on the last event, when doomed is no longer listed
    // and the removal changes nothing.
    enterInitialState();

    ASSERT_TRUE(pumpUntilProcessed(post(EventId::SwitchCurrentSide)));
    m_machine->removeListener(&twice);
    JournalListener absent("absent", m_journal);
    m_machine->removeListener(&absent); // its only entry
    m_machine->removeListener(&absent); // not listed: nothing changes
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::SwitchCurrentTrackListSelection)));

    EXPECT_THAT(m_journal.entries(),
                ElementsAre("first entry [DiscLayout] <SetInitalState> now [DiscLayout]",
                            "doomed entry [DiscLayout] <SetInitalState> now [DiscLayout]",
                            "twice entry [DiscLayout] <SetInitalState> now [DiscLayout]",
                            "twice entry [DiscLayout] <SetInitalState> now [DiscLayout]",
                            "first exit [DiscLayout] <SwitchCurrentSide> now [DiscLayout]",
                            "twice exit [DiscLayout] <SwitchCurrentSide> now [DiscLayout]",
                            "twice exit [DiscLayout] <SwitchCurrentSide> now [DiscLayout]",
                            "action onSwitchCurrentSide(1) [DiscLayout]",
                            "first entry [DiscLayout] <SwitchCurrentSide> now [DiscLayout]",
                            "twice entry [DiscLayout] <SwitchCurrentSide> now [DiscLayout]",
                            "twice entry [DiscLayout] <SwitchCurrentSide> now [DiscLayout]",
                            "first exit [DiscLayout] <SwitchCurrentTrackListSelection> now [DiscLayout]",
                            "twice exit [DiscLayout] <SwitchCurrentTrackListSelection> now [DiscLayout]",
                            "first entry [DiscLayout] <SwitchCurrentTrackListSelection> now [DiscLayout]",
                            "twice entry [DiscLayout] <SwitchCurrentTrackListSelection> now [DiscLayout]"));
}

TEST_F(VxStateMachineTest, AStoppedMessageLoopEndsTheBarrierAndSilencesTheListeners)
{
    JournalListener listener("listener", m_journal);
    ActionGate gate;
    // Holds the machine inside the action, after the exit notifications and before the switch to
    // GrooveProcessing.
    m_actions.m_script["onGenerateGroove"] = [&gate] { gate.waitHere(); };
    enterInitialState();

    post(EventId::GenerateGroove);
    // Pumping is needed here: the listener's exit notification has to run on this thread before
    // the action is reached.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&gate] { return gate.hasArrived(); }));
    gate.open();
    // From here this thread runs no messages: the entry notification waits at the barrier until the loop
    // is told to stop.
    ASSERT_TRUE(Quorvin::Test::waitUntil([this] { return m_log.contains(" State ENTRY for event <GenerateGroove>"); }));
    // The stop waits for the ENTRY line in the log, so the loop ends during the entry phase and
    // not already during the action.
    juce::MessageManager::getInstance()->stopDispatchLoop();
    ASSERT_TRUE(Quorvin::Test::waitUntil([this] { return !m_machine->compareEventCounter(true); }));
    EXPECT_EQ(m_machine->getCurrentState(), StateId::GrooveProcessing);

    // With the loop stopped, an event is delivered at once and its transition runs without listeners.
    const auto finished = post(EventId::GrooveProcessingDidFinish);
    ASSERT_TRUE(Quorvin::Test::waitUntil(
        [this, finished] { return m_processed->contains(finished) && !m_machine->compareEventCounter(true); }));
    EXPECT_EQ(m_machine->getCurrentState(), StateId::DiscLayout);
    // Missing are the entry for GenerateGroove, cut off by the stop, and both notifications for
    // GrooveProcessingDidFinish, which came after it.
    EXPECT_THAT(m_journal.entries(), ElementsAre("listener entry [DiscLayout] <SetInitalState> now [DiscLayout]",
                                                 "listener exit [DiscLayout] <GenerateGroove> now [DiscLayout]",
                                                 "action onGenerateGroove [DiscLayout]"));
    EXPECT_TRUE(m_log.contains("StateExit function will not be called. Message loop does not run any more. "));
    EXPECT_TRUE(m_log.contains("StateEntry function will not be called. Message loop does not run any more. "));
    EXPECT_TRUE(m_log.contains("!\"Message loop not running anymore\""));
    EXPECT_EQ(countLogLines(" Done: State ENTRY for event <GrooveProcessingDidFinish>"), 0u);
}

TEST_F(VxStateMachineTest, AnActionThatThrowsLeavesTheMachineReadyForTheNextEvent)
{
    struct Case
    {
        EventId failing;
        std::string action;
        // Events processed, the failing one and the next one included.
        std::size_t processed;
    };
    // GenerateGroove fails before the switch; AddTracks after entering TracksProcessing, which only the
    // machine's own TracksProcessingDidCancel can leave, and meanwhile the next event is held back.
    const std::vector<Case> cases = {{EventId::GenerateGroove, "onGenerateGroove", 2},
                                     {EventId::AddTracks, "onAddTracks", 3}};
    enterInitialState();

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.action);
        m_actions.m_script.clear();
        m_actions.m_script[testCase.action] = [] { throw std::runtime_error("action failed"); };
        m_journal.clear();
        // The processed numbers are not cleared between cases, so the count before is kept and
        // subtracted later.
        const auto before = m_processed->numbers().size();
        const auto announcedBefore = announcements().size();

        // Both are posted before the test pumps again, so the second follows on without the test
        // reacting to the failure.
        const auto failing = post(testCase.failing);
        const auto next = post(EventId::SwitchCurrentSide);
        ASSERT_TRUE(pumpUntilProcessed(next));

        EXPECT_EQ(m_machine->getCurrentState(), StateId::DiscLayout);
        // No listener exists in this test, so the journal holds action lines alone. The failing
        // action is matched by name since its state differs: DiscLayout for onGenerateGroove,
        // TracksProcessing for onAddTracks.
        EXPECT_THAT(m_journal.entries(),
                    ElementsAre(HasSubstr("action " + testCase.action), "action onSwitchCurrentSide(1) [DiscLayout]"));
        // The counter moves past the failed event to the last processed one; were the failure
        // still counted as outstanding, the next check would fail.
        EXPECT_EQ(m_machine->getEventCounter(), next);
        EXPECT_FALSE(m_machine->compareEventCounter(true));
        const auto numbers = m_processed->numbers();
        // For GenerateGroove 2 - 1 = 1 number is added, that of SwitchCurrentSide. For AddTracks 3
        // - 1 = 2 are added, those of the machine's own TracksProcessingDidCancel and of
        // SwitchCurrentSide.
        EXPECT_EQ(numbers.size() - before, testCase.processed - 1) << "the failed event is not reported processed";
        EXPECT_FALSE(m_processed->contains(failing));
        EXPECT_GT(announcements().size(), announcedBefore) << "the failure reaches the error handler";
    }
    // Both lines belong to the AddTracks case: the machine leaves TracksProcessing with an event
    // of its own, and SwitchCurrentSide is held by the gatekeeper until DiscLayout is reached
    // again.
    EXPECT_TRUE(m_log.contains("[TracksProcessing] Transition failed. Leaving the state with event <TracksProcessingDidCancel>"));
    EXPECT_TRUE(m_log.contains("SMGatekeeper: Event not defined for state. Event queued: <SwitchCurrentSide("));
}

TEST_F(VxStateMachineTest, CountersTellOutstandingAndHeldEvents)
{
    enterInitialState();
    const auto generate = post(EventId::GenerateGroove);
    ASSERT_TRUE(pumpUntilProcessed(generate));
    EXPECT_EQ(m_machine->getEventCounter(), generate);
    EXPECT_EQ(m_machine->getCurrentState(), StateId::GrooveProcessing);

    // GrooveProcessing has no transition for AddTracks, so the gatekeeper holds the event instead
    // of processing it.
    const auto addTracks = post(EventId::AddTracks);
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return m_log.contains("Event queued: <AddTracks("); }));
    EXPECT_TRUE(m_machine->compareEventCounter(true)) << "a held event is outstanding";
    EXPECT_FALSE(m_machine->compareEventCounter(false)) << "but neither queued nor in progress";
    EXPECT_EQ(m_machine->getEventCounter(), generate);

    // Back in DiscLayout the held AddTracks is defined again and is fed to the machine without
    // being posted a second time. It was posted before this event but is processed after it, as
    // the order of numbers below shows.
    const auto finished = post(EventId::GrooveProcessingDidFinish);
    ASSERT_TRUE(pumpUntilProcessed(addTracks));
    EXPECT_FALSE(m_machine->compareEventCounter(false));
    EXPECT_THAT(m_processed->numbers(), ElementsAre(generate, finished, addTracks));
    EXPECT_EQ(m_machine->getEventCounter(), addTracks) << "the fed event was processed last";
    EXPECT_EQ(m_machine->getCurrentState(), StateId::TracksProcessing);
    // Leaves TracksProcessing, so the test does not end in a transitional state.
    ASSERT_TRUE(pumpUntilProcessed(post(EventId::TracksProcessingDidCancel)));
}
