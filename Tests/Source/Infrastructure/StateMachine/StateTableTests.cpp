/*
 * Checks the state table by dispatching events straight into it and comparing the outcome with a
 * hand-written list of transitions. A test builds a RecordingMachine, in most cases fills it
 * through define(), puts the table into a state and dispatches an event. The machine's m_journal
 * then shows which hooks and actions ran and in which state, while m_accept_infos holds what the
 * table reported about its decision. Where the timing, a failing action or states without hooks
 * matter, the test adds a single transition by hand instead. Where the journal is compared, it is
 * cleared between the setup and the dispatch, so that it speaks of that dispatch alone.
 */
#include "RecordingStateMachine.h"

#include "Support/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>

using namespace Quorvin::Test;
using Ostrel::Lib::StateMachine::Guard;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
constexpr StateId D = StateId::DiscLayout;
constexpr StateId P = StateId::ProjectProcessing;
constexpr StateId G = StateId::GrooveProcessing;
constexpr StateId T = StateId::TracksProcessing;

struct Row
{
    StateId from;
    EventId event;
    // The journal entry's name of the action; empty for the default form.
    std::string action;
    // May equal the source. Such a transition still counts as taken and runs exit and entry, as
    // SwitchCurrentSide does in DiscLayout.
    StateId to;
};

// Every transition of the application, in the order the definition adds them.
const std::vector<Row>& transitions()
{
    // The order counts: one test compares it with the order of registration, another with the
    // order of the events inside each block of the dump. No pair of state and event occurs twice,
    // so a lookup has at most one match. The name "noAction" stands for an action that runs and
    // leaves a journal entry, unlike the empty string, for which no entry is expected.
    static const std::vector<Row> rows = {
        {D, EventId::SwitchCurrentSide, "onSwitchCurrentSide", D},
        {D, EventId::SwitchCurrentTrackListSelection, "", D},
        {D, EventId::AddTracks, "onAddTracks", T},
        {D, EventId::AddSide, "onAddSide", T},
        {D, EventId::RemoveSides, "onRemoveSides", T},
        {D, EventId::RemoveTracks, "onRemoveTracks", T},
        {D, EventId::MoveTracks, "onMoveTracks", T},
        {T, EventId::TracksProcessingDidFinish, "", D},
        {T, EventId::TracksProcessingDidCancel, "", D},
        {D, EventId::NewProject, "onNewProject", P},
        {D, EventId::LoadProject, "onLoadProject", P},
        {D, EventId::SaveProject, "onSaveProject", P},
        {P, EventId::ProjectProcessingDidFinish, "noAction", D},
        {P, EventId::ProjectProcessingDidCancel, "", D},
        {D, EventId::GenerateGroove, "onGenerateGroove", G},
        {D, EventId::ClearGroove, "onClearGroove", G},
        {G, EventId::CancelGrooveProcessing, "onCancelGrooveProcessing", G},
        {G, EventId::GrooveProcessingDidFinish, "noAction", D},
        {G, EventId::GrooveProcessingDidCancel, "", D},
    };
    return rows;
}

// An empty result means that the table has to refuse the pair and keep its state.
std::optional<Row> transitionFor(StateId from, EventId event)
{
    for (const auto& row : transitions())
        if (row.from == from && row.event == event)
            return row;
    return std::nullopt;
}

// The names of the actions that ran, taken from the journal.
std::vector<std::string> actionsIn(const Journal& journal)
{
    std::vector<std::string> actions;
    // With position 0, rfind matches only at the start of the entry, so the acceptInfo, exit and
    // entry lines fall out. The name is cut at the first space: "onAddTracks [TracksProcessing]"
    // becomes "onAddTracks".
    for (const auto& entry : journal)
        if (entry.rfind("on", 0) == 0 || entry.rfind("noAction", 0) == 0)
            actions.push_back(entry.substr(0, entry.find(' ')));
    return actions;
}

std::string describe(StateId state, EventId event)
{
    // Both names bring their own brackets, so a pair reads like "[DiscLayout]<AddTracks>" in a
    // failure message.
    return StateMachineClient::getStateName(state) + StateMachineClient::getEventName(event);
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // Empty lines in the middle are kept as empty strings, which the dump test needs to find the
    // end of a block. A newline at the very end adds no further line.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

TEST(StateTable, EveryStateAndEventPairFollowsTheTransitionTable)
{
    // Walks through 4 times 20, that is 80 pairs. A state or event numbered beyond these bounds is
    // not covered until the bounds grow with it.
    for (int state = 0; state < 4; ++state)
    {
        for (int id = 0; id < 20; ++id)
        {
            const auto from = static_cast<StateId>(state);
            const auto eventId = static_cast<EventId>(id);
            SCOPED_TRACE(describe(from, eventId));
            // Each pair gets a machine of its own, because a taken transition changes the state
            // and m_accept_infos must hold just the one report of this dispatch.
            RecordingMachine machine;
            machine.define();
            machine.m_table.setCurrentState(from);
            machine.m_journal.clear();
            const auto event = makeEvent(eventId);

            const bool taken = machine.m_table.dispatch(event);

            const auto row = transitionFor(from, eventId);
            // The table reports once per dispatch, for a refusal as well. This has to be an
            // ASSERT, since front() on an empty vector is undefined.
            ASSERT_EQ(machine.m_accept_infos.size(), 1u);
            const auto& info = machine.m_accept_infos.front();
            EXPECT_EQ(info.from, from);
            EXPECT_EQ(info.event, event);
            if (row)
            {
                EXPECT_TRUE(taken);
                EXPECT_EQ(machine.m_table.getCurrentState(), row->to);
                // The three flags stand or fall together: all set for a taken event, all unset for
                // a refused one. The target in info.to is compared only here, because a refusal
                // has none.
                EXPECT_TRUE(info.defined && info.executed && info.hasTarget);
                EXPECT_EQ(info.to, row->to);
                // An unnamed action must turn into an empty list and not into a list holding an
                // empty string, because actionsIn finds nothing in the journal of such a
                // transition.
                EXPECT_EQ(actionsIn(machine.m_journal),
                          row->action.empty() ? std::vector<std::string>{} : std::vector<std::string>{row->action});
            }
            else
            {
                EXPECT_FALSE(taken);
                EXPECT_EQ(machine.m_table.getCurrentState(), from);
                EXPECT_FALSE(info.defined || info.executed || info.hasTarget);
                // The report is the only trace of a refusal. Comparing the whole journal also
                // catches an exit hook that runs before the table has decided.
                EXPECT_THAT(machine.m_journal, ElementsAre("acceptInfo " + StateMachineClient::getStateName(from)))
                    << "neither a hook nor an action runs";
            }
        }
    }
}

TEST(StateTable, DefinitionTellsTheGatekeeperOfEveryTransitionInOrder)
{
    RecordingMachine machine;
    machine.define();
    std::vector<std::tuple<StateId, EventId, StateId>> expected;
    for (const auto& row : transitions())
        expected.emplace_back(row.from, row.event, row.to);
    // The comparison covers length and order, so an added, dropped or moved transition in the
    // definition needs the same change in transitions().
    EXPECT_EQ(machine.m_gatekeeper.m_registered, expected);
}

// The last bracket tells whether the switch has already happened. onAddTracks comes after the
// entry hook and sees TracksProcessing, while onGenerateGroove comes between exit and entry and
// still sees DiscLayout. For a transition back into the same state the bracket cannot tell this,
// so there only the position between the two hooks is checked.
TEST(StateTable, TheActionRunsAtTheMomentItsTransitionGives)
{
    struct Case
    {
        StateId from;
        EventId event;
        // Holds the complete journal of the dispatch, so a step that is missing, repeated or out
        // of place fails the case.
        std::vector<std::string> journal;
    };
    // Each journal entry ends with the table's current state at that moment; a hook also names its state.
    const std::vector<Case> cases = {
        {D, EventId::AddTracks,
         {"acceptInfo [DiscLayout]", "exit [DiscLayout] [DiscLayout]",
          "entry [TracksProcessing] [TracksProcessing]", "onAddTracks [TracksProcessing]"}},
        {D, EventId::LoadProject,
         {"acceptInfo [DiscLayout]", "exit [DiscLayout] [DiscLayout]",
          "entry [ProjectProcessing] [ProjectProcessing]", "onLoadProject [ProjectProcessing]"}},
        {D, EventId::GenerateGroove,
         {"acceptInfo [DiscLayout]", "exit [DiscLayout] [DiscLayout]", "onGenerateGroove [DiscLayout]",
          "entry [GrooveProcessing] [GrooveProcessing]"}},
        {D, EventId::SwitchCurrentSide,
         {"acceptInfo [DiscLayout]", "exit [DiscLayout] [DiscLayout]", "onSwitchCurrentSide [DiscLayout]",
          "entry [DiscLayout] [DiscLayout]"}},
        {G, EventId::CancelGrooveProcessing,
         {"acceptInfo [GrooveProcessing]", "exit [GrooveProcessing] [GrooveProcessing]",
          "onCancelGrooveProcessing [GrooveProcessing]", "entry [GrooveProcessing] [GrooveProcessing]"}},
        {P, EventId::ProjectProcessingDidCancel,
         {"acceptInfo [ProjectProcessing]", "exit [ProjectProcessing] [ProjectProcessing]",
          "entry [DiscLayout] [DiscLayout]"}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(describe(testCase.from, testCase.event));
        RecordingMachine machine;
        machine.define();
        machine.m_table.setCurrentState(testCase.from);
        machine.m_journal.clear();
        EXPECT_TRUE(machine.m_table.dispatch(makeEvent(testCase.event)));
        EXPECT_EQ(machine.m_journal, testCase.journal);
    }
}

// The timing is a bit mask with four possible moments. If two bits are set, the earlier moment
// wins and the action does not run again: BeforeExit | BeforeSwitch gives one action ahead of the
// exit hook, BeforeEntry | AfterEntry one ahead of the entry hook. With 0 the transition is still
// taken, but its action does not run.
TEST(StateTable, EachTimingBitPlacesTheActionOnceAroundExitSwitchAndEntry)
{
    struct Case
    {
        std::int32_t timing;
        std::vector<std::string> journal;
    };
    const std::string exit = "exit [DiscLayout] [DiscLayout]";
    const std::string entry = "entry [ProjectProcessing] [ProjectProcessing]";
    const std::vector<Case> cases = {
        {Guard::BeforeExit, {"action [DiscLayout]", exit, entry}},
        {Guard::BeforeSwitch, {exit, "action [DiscLayout]", entry}},
        {Guard::BeforeEntry, {exit, "action [ProjectProcessing]", entry}},
        {Guard::AfterEntry, {exit, entry, "action [ProjectProcessing]"}},
        {Guard::BeforeExit | Guard::BeforeSwitch, {"action [DiscLayout]", exit, entry}},
        {Guard::BeforeEntry | Guard::AfterEntry, {exit, "action [ProjectProcessing]", entry}},
        {0, {exit, entry}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.timing);
        RecordingMachine machine;
        // Registers the states, whose hooks write the exit and entry lines expected above. The one
        // transition under test is added by hand below.
        VX::StateMachine::VxStateMachineDefinition<RecordingMachine>().defineStates(machine);
        // The lambda returning true lets the event pass, and the other one is the action. The
        // returned guard is needed to set the timing of this transition afterwards.
        Guard* guard = machine.m_table.addTransition<VxEvent<9>>(
            D, P, [](std::shared_ptr<VxEvent<9>>) { return true; },
            [&machine](std::shared_ptr<VxEvent<9>>) { machine.record("action"); });
        guard->setTiming(testCase.timing);
        machine.m_table.setCurrentState(D);
        machine.m_journal.clear();

        EXPECT_TRUE(machine.m_table.dispatch(std::make_shared<VxEvent<9>>()));
        // Drops the acceptInfo line, which comes first even if the action runs before the exit.
        // The cases then list only the steps that the timing can move.
        machine.m_journal.erase(machine.m_journal.begin());
        EXPECT_EQ(machine.m_journal, testCase.journal);
    }
}

TEST(StateTable, TransitionLogsTheSwitchTheActionAndItsEnd)
{
    RecordingMachine machine;
    machine.define();
    machine.m_table.setCurrentState(D);
    // Created after the setup, so that only lines logged by the dispatches are compared.
    LogCapture log;

    machine.m_table.dispatch(makeEvent(EventId::AddTracks));
    // This action runs after the entry, so the switch is logged first and the action line already
    // carries the new state. For GenerateGroove below the two lines change places and the action
    // line carries the old state.
    EXPECT_THAT(log.texts(), ElementsAre("State changed: [DiscLayout] --> [TracksProcessing]",
                                         "[TracksProcessing] Invoking event action for <AddTracks>",
                                         "[TracksProcessing] State transition finished triggered by event <AddTracks>",
                                         "------------------------------- End Transition ///"));

    log.clear();
    machine.m_table.setCurrentState(D);
    machine.m_table.dispatch(makeEvent(EventId::GenerateGroove));
    EXPECT_THAT(log.texts(), ElementsAre("[DiscLayout] Invoking event action for <GenerateGroove>",
                                         "State changed: [DiscLayout] --> [GrooveProcessing]",
                                         "[GrooveProcessing] State transition finished triggered by event <GenerateGroove>",
                                         "------------------------------- End Transition ///"));

    log.clear();
    // The table is still in GrooveProcessing from the dispatch before, and that state has no
    // transition for AddTracks.
    EXPECT_FALSE(machine.m_table.dispatch(makeEvent(EventId::AddTracks)));
    EXPECT_TRUE(log.texts().empty()) << "a refused event logs nothing of its own";
}

TEST(StateTable, EventsOutsideTheTableAndStatesWithoutCellsAreRefused)
{
    RecordingMachine machine;
    machine.define();
    // Covers two ways of missing the table: an ordinary event in Invalid or NumElements, and an
    // ordinary state with an event number just outside 0 to 19, namely -1 and 20. Both must end in
    // a plain refusal and not in an access outside the table.
    const std::vector<std::pair<StateId, EventPtr>> cases = {
        {StateId::Invalid, makeEvent(EventId::AddTracks)},
        {D, std::make_shared<VxEvent<-1>>()},
        {D, std::make_shared<VxEvent<20>>()},
        {StateId::NumElements, makeEvent(EventId::SwitchCurrentSide)},
    };
    for (const auto& [state, event] : cases)
    {
        machine.m_table.setCurrentState(state);
        // All cases share one machine, so without this the second case would already find two
        // reports.
        machine.m_accept_infos.clear();
        EXPECT_FALSE(machine.m_table.dispatch(event));
        EXPECT_EQ(machine.m_table.getCurrentState(), state);
        ASSERT_EQ(machine.m_accept_infos.size(), 1u);
        EXPECT_FALSE(machine.m_accept_infos.front().defined);
    }
}

TEST(StateTable, WithoutReceiverTheTransitionsSwitchButRunNoAction)
{
    RecordingMachine machine;
    // Switching must not depend on a receiver: the table still goes to TracksProcessing, only the
    // onAddTracks entry of the full setup is absent.
    machine.define(false);
    machine.m_table.setCurrentState(D);
    machine.m_journal.clear();

    EXPECT_TRUE(machine.m_table.dispatch(makeEvent(EventId::AddTracks)));
    EXPECT_EQ(machine.m_table.getCurrentState(), T);
    EXPECT_TRUE(actionsIn(machine.m_journal).empty());
}

TEST(StateTable, AnExceptionFromTheActionEndsTheDispatchWhereItArose)
{
    for (const auto timing : {Guard::BeforeSwitch, Guard::AfterEntry})
    {
        SCOPED_TRACE(timing);
        RecordingMachine machine;
        VX::StateMachine::VxStateMachineDefinition<RecordingMachine>().defineStates(machine);
        // Captured by reference, so that the same guard can fail in the first dispatch and succeed
        // in the second.
        bool fail = true;
        machine.m_table
            .addTransition<VxEvent<7>>(
                T, D, [](std::shared_ptr<VxEvent<7>>) { return true; },
                [&](std::shared_ptr<VxEvent<7>>) {
                    // Recorded before the throw, so the journal shows in which state the action
                    // was reached.
                    machine.record("action");
                    if (fail)
                        throw std::runtime_error("action failed");
                })
            ->setTiming(timing);
        machine.m_table.setCurrentState(T);
        machine.m_journal.clear();

        EXPECT_THROW(machine.m_table.dispatch(std::make_shared<VxEvent<7>>()), std::runtime_error);
        // Nothing is rolled back. An action that throws before the switch leaves the table in
        // TracksProcessing, one that throws after the entry leaves it in DiscLayout.
        const StateId reached = timing == Guard::BeforeSwitch ? T : D;
        EXPECT_EQ(machine.m_table.getCurrentState(), reached);
        EXPECT_EQ(machine.m_journal.back(), "action " + StateMachineClient::getStateName(reached))
            << "nothing runs after the action";

        fail = false;
        // The AfterEntry round has left the table in DiscLayout, so the source state must be set
        // again for the transition to apply.
        machine.m_table.setCurrentState(T);
        machine.m_journal.clear();
        EXPECT_TRUE(machine.m_table.dispatch(std::make_shared<VxEvent<7>>()));
        // The action is searched for and not expected at the end, because with BeforeSwitch the
        // entry hook now follows it.
        EXPECT_NE(std::find(machine.m_journal.begin(), machine.m_journal.end(),
                            "action " + StateMachineClient::getStateName(reached)),
                  machine.m_journal.end())
            << "the next dispatch selects and runs the guard afresh";
    }
}

TEST(StateTable, TransitionsOfStatesWithoutHooksAreAddedWithAWarning)
{
    RecordingMachine machine;
    LogCapture log;
    // No states have been defined, so neither end has hooks. The table warns once for each end,
    // the source first, and adds the transition all the same.
    machine.m_table.addTransition<VxEvent<9>>(D, P);

    EXPECT_THAT(log.texts(), ElementsAre("State has not been registered: [DiscLayout]",
                                         "State has not been registered: [ProjectProcessing]"));
    EXPECT_FALSE(machine.m_table.isStateRegistered(G));
    machine.m_table.setCurrentState(D);
    machine.m_journal.clear();
    EXPECT_TRUE(machine.m_table.dispatch(std::make_shared<VxEvent<9>>()));
    EXPECT_EQ(machine.m_table.getCurrentState(), P);
    EXPECT_THAT(machine.m_journal, ElementsAre("acceptInfo [DiscLayout]")) << "missing hooks are skipped";
}

TEST(StateTable, DumpListsTheEventsAndTheTransitionsOfEveryStatePair)
{
    RecordingMachine machine;
    machine.define();
    const auto lines = linesOf(machine.m_table.dump());

    // One heading, 21 event lines for the numbers 0 to 20 and a second heading make 23. The checks
    // below read these lines by fixed index, so a shorter dump has to stop the test here.
    ASSERT_GE(lines.size(), 23u);
    EXPECT_EQ(lines[0], "State machine events:");
    for (int id = 0; id <= 20; ++id)
    {
        const std::string name(StateMachineClient::getEventNameText(id));
        // Names are padded to 45 characters: "AddTracks" has 9, so 36 spaces follow before " = ".
        // The subtraction is unsigned, so a name must not be longer than 45.
        EXPECT_EQ(lines[static_cast<std::size_t>(id) + 1], name + std::string(45 - name.size(), ' ') + " = " + std::to_string(id));
    }
    EXPECT_EQ(lines[22], "State table configuration:");

    // The configuration: blocks of a key, its event lines and an empty line, in any order of keys.
    std::map<std::string, std::vector<std::string>> blocks;
    // Each round takes a key, then its event lines up to the empty line, and steps over that line.
    // The index always moves on by at least the key, so the loop ends.
    for (std::size_t i = 23; i < lines.size();)
    {
        const std::string key = lines[i++];
        auto& block = blocks[key];
        while (i < lines.size() && !lines[i].empty())
            block.push_back(lines[i++]);
        ASSERT_LT(i, lines.size()) << "every block ends with an empty line";
        ++i;
    }
    // Rows with the same source and target share a key, and their events keep the order of the
    // rows. The map ignores the order of the blocks, but the order inside a block is compared.
    std::map<std::string, std::vector<std::string>> expected;
    for (const auto& row : transitions())
        expected["[" + std::string(StateMachineClient::getStateNameText(row.from)) + "] --> [" +
                 std::string(StateMachineClient::getStateNameText(row.to)) + "]"]
            .push_back("    " + StateMachineClient::getEventName(row.event));
    // The 19 rows fall into 8 pairs: DiscLayout to itself and to each of the three processing
    // states, the three ways back, and GrooveProcessing to itself.
    EXPECT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks, expected);
    EXPECT_THAT(blocks["[DiscLayout] --> [TracksProcessing]"],
                ElementsAre("    <AddTracks>", "    <AddSide>", "    <RemoveSides>", "    <RemoveTracks>",
                            "    <MoveTracks>"));
    EXPECT_THAT(blocks["[GrooveProcessing] --> [GrooveProcessing]"], ElementsAre("    <CancelGrooveProcessing>"));
}
