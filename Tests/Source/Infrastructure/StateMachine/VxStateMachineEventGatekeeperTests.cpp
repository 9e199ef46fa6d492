/*
 * Checks which events the gatekeeper lets through to the state machine in a given state and what
 * becomes of the others. The first test sets states by hand and only asks accepts(). The second
 * posts events to the running machine: an event that is not accepted is queued, and once the state
 * changes the queue is fed from its oldest entry until one is refused again. The order of
 * processing, the actions and the log together show this path.
 */
#include "StateMachineFixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

class VxStateMachineEventGatekeeperTest : public StateMachineFixture
{
};

TEST_F(VxStateMachineEventGatekeeperTest, TransitionalStatesAcceptOnlyTheEventsThatLeaveThem)
{
    struct Case
    {
        StateId state;
        EventId event;
        // In a processing state this is true for the events that the state has a transition for.
        // CancelGrooveProcessing is accepted in GrooveProcessing although its transition leads
        // back into the same state.
        bool accepted;
    };
    const std::vector<Case> cases = {
        // A stable state takes every event, also those it has no transition for.
        {StateId::DiscLayout, EventId::AddTracks, true},
        {StateId::DiscLayout, EventId::TracksProcessingDidFinish, true},
        {StateId::DiscLayout, EventId::CancelGrooveProcessing, true},
        {StateId::DiscLayout, EventId::GrooveProcessingDidCancel, true},
        {StateId::DiscLayout, EventId::ExportProject, true},
        {StateId::GrooveProcessing, EventId::CancelGrooveProcessing, true},
        {StateId::GrooveProcessing, EventId::GrooveProcessingDidFinish, true},
        {StateId::GrooveProcessing, EventId::GrooveProcessingDidCancel, true},
        {StateId::GrooveProcessing, EventId::TracksProcessingDidFinish, false},
        {StateId::GrooveProcessing, EventId::GenerateGroove, false},
        {StateId::TracksProcessing, EventId::TracksProcessingDidFinish, true},
        {StateId::TracksProcessing, EventId::TracksProcessingDidCancel, true},
        {StateId::TracksProcessing, EventId::ProjectProcessingDidFinish, false},
        {StateId::TracksProcessing, EventId::SwitchCurrentSide, false},
        {StateId::ProjectProcessing, EventId::ProjectProcessingDidFinish, true},
        {StateId::ProjectProcessing, EventId::ProjectProcessingDidCancel, true},
        {StateId::ProjectProcessing, EventId::GrooveProcessingDidCancel, false},
        {StateId::ProjectProcessing, EventId::SaveProject, false},
    };
    // The gatekeeper learns the transitions while the definition adds them, so this has to run
    // before accepts() is asked.
    VX::StateMachine::VxStateMachineDefinition<VX::StateMachine::VxStateMachine>().defineTransitions(*m_machine);
    auto& table = m_machine->getStateTable();
    auto& gatekeeper = m_machine->getGatekeeper();

    for (const auto& testCase : cases)
    {
        // Sets the state directly, without an event, so each case stands alone and needs no path
        // of transitions leading to it.
        table.setCurrentState(testCase.state);
        const VX::StateMachine::VxEventHolder holder(Quorvin::Test::makeEvent(testCase.event), 1);
        EXPECT_EQ(gatekeeper.accepts(holder), testCase.accepted)
            << StateMachineClient::getStateName(testCase.state) << " " << StateMachineClient::getEventName(testCase.event);
    }
    // accepts() only answers. The refused cases above must not have put anything into the queue.
    EXPECT_FALSE(gatekeeper.hasHeldEvents());
    // Undoes the states set by hand and leaves the table as it is before the initial state has
    // been entered.
    table.setCurrentState(StateId::Invalid);
}

TEST_F(VxStateMachineEventGatekeeperTest, HeldEventsAreFedOldestFirstAndTheFirstRefusedOneStopsTheFeed)
{
    // Leads to DiscLayout, where GenerateGroove is accepted and starts the sequence.
    enterInitialState();
    // All posted at once; GenerateGroove leads to GrooveProcessing, where the next three are held.
    const auto generate = post(EventId::GenerateGroove);
    // post() returns the number of the event. TracksProcessingDidFinish is posted twice below, and
    // only the number tells the two apart.
    const auto addTracks = post(EventId::AddTracks);
    const auto switchSide = post(EventId::SwitchCurrentSide);
    const auto staleFinish = post(EventId::TracksProcessingDidFinish);
    // Back to DiscLayout: AddTracks is fed and leads to TracksProcessing, which refuses SwitchCurrentSide,
    // so the feed stops there although the younger TracksProcessingDidFinish would be accepted.
    const auto grooveFinish = post(EventId::GrooveProcessingDidFinish);
    // Taken directly in TracksProcessing; back in DiscLayout the rest is fed.
    const auto tracksFinish = post(EventId::TracksProcessingDidFinish);
    // This event was posted fourth but is processed last, so waiting for it covers all the others.
    ASSERT_TRUE(pumpUntilProcessed(staleFinish));

    // Counting the posts from 1 to 6, the order of processing is 1, 5, 2, 6, 3, 4. Event 5 returns
    // to DiscLayout and frees 2, event 6 overtakes 3 and 4 because TracksProcessing accepts it,
    // and its return to DiscLayout frees these two.
    EXPECT_THAT(m_processed->numbers(), ElementsAre(generate, grooveFinish, addTracks, tracksFinish, switchSide, staleFinish));
    EXPECT_THAT(m_journal.entries(),
                ElementsAre("action onGenerateGroove [DiscLayout]", "action onAddTracks [TracksProcessing]",
                            "action onSwitchCurrentSide(1) [DiscLayout]"));
    EXPECT_EQ(m_machine->getCurrentState(), StateId::DiscLayout);
    EXPECT_FALSE(m_machine->compareEventCounter(true));
    EXPECT_FALSE(m_machine->getGatekeeper().hasHeldEvents());
    EXPECT_EQ(m_machine->getGatekeeper().getHeldCount(), 0u);

    const std::string held = "VxStateMachineEventGatekeeper: SMGatekeeper: Event not defined for state. Event queued: ";
    const std::string fed = "VxStateMachineEventGatekeeper: SMGatekeeper: Processing queue. Feeding event to state machine: ";
    auto texts = logTexts();
    std::vector<std::string> gatekeeperLines;
    // Keeps the lines about single events and leaves out those with the queue length, which are
    // checked separately below.
    for (const auto& text : texts)
        if (text.find("SMGatekeeper: ") != std::string::npos && text.find("Num queue entries") == std::string::npos)
            gatekeeperLines.push_back(text);
    // Gives for example "<AddTracks(2)>" for the number 2, the form in which the log names an
    // event.
    const auto holderText = [](const char* name, std::int32_t number) {
        return std::string("<") + name + "(" + std::to_string(number) + ")>";
    };
    // Each held event appears once as queued and once as fed. A second "queued" line for
    // SwitchCurrentSide would mean that the stopped feed had queued it anew instead of leaving it
    // at the head.
    EXPECT_THAT(gatekeeperLines,
                ElementsAre(held + holderText("AddTracks", addTracks), held + holderText("SwitchCurrentSide", switchSide),
                            held + holderText("TracksProcessingDidFinish", staleFinish),
                            fed + holderText("AddTracks", addTracks), fed + holderText("SwitchCurrentSide", switchSide),
                            fed + holderText("TracksProcessingDidFinish", staleFinish)));
    // Two entries are left once AddTracks has been fed. The text stops before the flag, so either
    // value of it matches.
    EXPECT_TRUE(m_log.contains("VxStateMachineEventGatekeeper: SMGatekeeper: Num queue entries:2, SMQueue empty:"));
    EXPECT_TRUE(m_log.contains("VxStateMachineEventGatekeeper: SMGatekeeper: Num queue entries:0, SMQueue empty:true"));
    // The stale event reaches a state without a transition for it.
    EXPECT_TRUE(m_log.contains("Event <TracksProcessingDidFinish> not defined for state [DiscLayout]"));
}
