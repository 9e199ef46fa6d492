/*
 * Runs the application's real state definition on a small recording machine and turns whatever
 * happens during a dispatch into a list of strings. The machine owns the journal and lends it to
 * its action receiver, so state hooks, accept infos and actions appear interleaved in the order in
 * which they ran. define() has to come before events are dispatched, because it fills the table
 * and chooses the receiver. Entries end with the state that is current at that moment, which shows
 * on which side of the state change a step ran. makeEvent() supplies a matching event object for
 * an id, so tests can loop over ids.
 */
#pragma once

#include "Infrastructure/StateMachine/StateTable.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxIStateMachineActions.h"
#include "Infrastructure/StateMachine/VxStateMachineDefinition.h"
#include "Infrastructure/StateMachine/VxStateMachineEvents.h"
#include "Infrastructure/Threading/SynchronizationId.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Quorvin::Test
{
using StateId = StateMachineClient::StateId;
using EventId = StateMachineClient::EventId;
using EventPtr = std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>;

// One entry per hook or action run: what ran and the table's current state at that moment.
using Journal = std::vector<std::string>;

// Stands for the project handler: every action writes its name and the current state into the journal.
class RecordingActions : public VX::StateMachine::VxIStateMachineActions
{
public:
    // The state comes as a callback because it has to be read anew at each action. The journal is
    // only referenced and must outlive this object.
    RecordingActions(Journal& journal, std::function<StateId()> currentState)
        : m_journal(journal)
        , m_current_state(std::move(currentState))
    {
    }

    void onSwitchCurrentSide(std::shared_ptr<VxEventSwitchCurrentSide>) override { record("onSwitchCurrentSide"); }
    void onAddTracks(std::shared_ptr<VxEventAddTracks>) override { record("onAddTracks"); }
    void onAddSide(std::shared_ptr<VxEvent<3>>) override { record("onAddSide"); }
    void onRemoveSides(std::shared_ptr<VxEventRemoveSides>) override { record("onRemoveSides"); }
    void onRemoveTracks(std::shared_ptr<VxEventRemoveTracks>) override { record("onRemoveTracks"); }
    void onMoveTracks(std::shared_ptr<VxEventMoveTracks>) override { record("onMoveTracks"); }
    void onNewProject(std::shared_ptr<VxEvent<9>>) override { record("onNewProject"); }
    void onLoadProject(std::shared_ptr<VxEventProjectProcessing<10>>) override { record("onLoadProject"); }
    void onSaveProject(std::shared_ptr<VxEventProjectProcessing<11>>) override { record("onSaveProject"); }
    void onGenerateGroove(std::shared_ptr<VxEventGenerateGroove>) override { record("onGenerateGroove"); }
    void onClearGroove(std::shared_ptr<VxEvent<16>>) override { record("onClearGroove"); }
    void onCancelGrooveProcessing(std::shared_ptr<VxEvent<17>>) override { record("onCancelGrooveProcessing"); }

    // getStateName() gives the bracketed form, so onAddSide run in DiscLayout is journalled as
    // "onAddSide [DiscLayout]".
    void record(const std::string& what) { m_journal.push_back(what + " " + StateMachineClient::getStateName(m_current_state())); }

private:
    Journal& m_journal;
    std::function<StateId()> m_current_state;
};

// Records what the definition registers with the gatekeeper.
class RecordingGatekeeper
{
public:
    // The tuple is stored as from, event, to, while the parameters come as from, to, event.
    // Expectations have to follow the stored order.
    void registerTransition(StateId from, StateId to, EventId event) { m_registered.emplace_back(from, event, to); }
    std::vector<std::tuple<StateId, EventId, StateId>> m_registered;
};

// A state machine reduced to what the transition table and its definition use. It is registered as
// VxIStateMachine while it lives, so that the table can hand it the accept info of every dispatch.
class RecordingMachine : public VX::StateMachine::VxIStateMachine
{
public:
    using Table = Ostrel::Lib::StateMachine::StateTable<RecordingMachine, 4, 20>;

    // Registering in the constructor body means all members are built before anyone can find the
    // machine. Removal names only the interface type and not the object, so two of these machines
    // should not live at the same time.
    RecordingMachine() { InterfaceManager::setInterface<VX::StateMachine::VxIStateMachine>(this); }
    ~RecordingMachine() override { InterfaceManager::removeInterface<VX::StateMachine::VxIStateMachine>(); }

    // The application's definition, with the recording actions as receiver unless told otherwise.
    void define(bool withReceiver = true)
    {
        // With false the receiver is null, which lets a test see how the definition behaves when
        // no handler is attached.
        m_receiver = withReceiver ? &m_actions : nullptr;
        VX::StateMachine::VxStateMachineDefinition<RecordingMachine> definition;
        definition.defineStates(*this);
        definition.defineTransitions(*this);
    }

    Table& getStateTable() { return m_table; }
    RecordingGatekeeper& getGatekeeper() { return m_gatekeeper; }
    VX::StateMachine::VxIStateMachineActions* getActionReceiver() { return m_receiver; }

    // The first name is the state the hook is about, the second the current one: leaving
    // DiscLayout while the table still reports it gives "exit [DiscLayout] [DiscLayout]".
    void StateEntry(StateId state, EventPtr) { record("entry " + StateMachineClient::getStateName(state)); }
    void StateExit(StateId state, EventPtr) { record("exit " + StateMachineClient::getStateName(state)); }

    // Accepts events of every class and leaves no journal entry, so a transition guarded by this
    // check is not refused by it.
    template <class E>
    bool checkEvent(std::shared_ptr<E>)
    {
        return true;
    }

    // A template, so that it fits any event class. It writes an entry to keep a transition without
    // a handler call visible in the journal.
    template <class E>
    void noAction(std::shared_ptr<E>)
    {
        record("noAction");
    }

    void record(const std::string& what)
    {
        m_journal.push_back(what + " " + StateMachineClient::getStateName(m_table.getCurrentState()));
    }

    // VxIStateMachine: only the accept info matters here.
    void setRunLevel(RunLevel) override {}
    StateId getCurrentState() override { return m_table.getCurrentState(); }
    void setInitialState() override {}
    void addListener(VX::StateMachine::VxIStateMachineListener*) override {}
    void removeListener(VX::StateMachine::VxIStateMachineListener*) override {}
    void addSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting*) override {}
    void removeSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting*) override {}
    // Keeps the infos of all dispatches, not just the last, and marks in the journal when each one
    // arrived relative to the hooks and actions.
    void setAcceptInfo(const StateMachineClient::AcceptInfo& info) override
    {
        m_accept_infos.push_back(info);
        record("acceptInfo");
    }
    // Answers the latest info. At least one must have been set before, since back() on an empty
    // vector is undefined.
    StateMachineClient::AcceptInfo getAcceptInfo() override { return m_accept_infos.back(); }
    void stateNotRegistered(StateId) override {}
    bool compareEventCounter(bool) override { return false; }
    int getEventCounter() override { return -1; }
    std::string getStateName(StateId state) override { return StateMachineClient::getStateName(state); }
    std::string getEventName(EventId event) override { return StateMachineClient::getEventName(event); }
    bool isStableState(StateId) override { return true; }
    bool isTransitionalState(StateId) override { return false; }

    // Declaration order matters here: m_actions refers to m_journal and reads m_table through its
    // callback, so both must be built before it and destroyed after it.
    Journal m_journal;
    std::vector<StateMachineClient::AcceptInfo> m_accept_infos;
    Table m_table{this};
    RecordingGatekeeper m_gatekeeper;
    // The callback captures this and the journal is held by reference, so the machine has to stay
    // where it was built; the actions of a copy would still use the original.
    RecordingActions m_actions{m_journal, [this] { return m_table.getCurrentState(); }};
    // Not owned. It is null until define() points it at m_actions.
    VX::StateMachine::VxIStateMachineActions* m_receiver = nullptr;
};

// An event of the class the table expects for the id; ids without a class of their own get a plain VxEvent.
inline EventPtr makeEvent(EventId id)
{
    using VX::Threading::SynchronizationId;
    // The concrete class matters, not just the id: onAddTracks takes a VxEventAddTracks, so a
    // plain VxEvent<2> would not fit although it has the same id.
    switch (id)
    {
    case EventId::SwitchCurrentSide: return std::make_shared<VxEventSwitchCurrentSide>(1);
    case EventId::SwitchCurrentTrackListSelection: return std::make_shared<VxEventSwitchCurrentTrackListSelection>();
    case EventId::AddTracks: return std::make_shared<VxEventAddTracks>(juce::Array<juce::File>(), -1, -1);
    case EventId::AddSide: return std::make_shared<VxEvent<3>>();
    case EventId::RemoveSides: return std::make_shared<VxEventRemoveSides>(juce::Array<int>{0});
    case EventId::RemoveTracks: return std::make_shared<VxEventRemoveTracks>(VxSideTrackIndexList(VxSideTrackIndex(0, 0)));
    case EventId::MoveTracks: return std::make_shared<VxEventMoveTracks>(VxSideTrackIndexList(VxSideTrackIndex(0, 0)), 1, 0);
    case EventId::TracksProcessingDidFinish: return std::make_shared<VxEvent<7>>();
    case EventId::TracksProcessingDidCancel: return std::make_shared<VxEvent<8>>();
    case EventId::NewProject: return std::make_shared<VxEvent<9>>();
    case EventId::LoadProject:
        // Load and save share one template. The number sets the event id and the SynchronizationId
        // sets the id of the promise event, so the two have to name the same operation. The path
        // only fills the event; no file is created here.
        return std::make_shared<VxEventProjectProcessing<10>>(juce::File("/p.quorvin"), SynchronizationId::LoadProject);
    case EventId::SaveProject:
        return std::make_shared<VxEventProjectProcessing<11>>(juce::File("/p.quorvin"), SynchronizationId::SaveProject);
    case EventId::ExportProject: return std::make_shared<VxEvent<12>>();
    case EventId::ProjectProcessingDidFinish: return std::make_shared<VxEvent<13>>();
    case EventId::ProjectProcessingDidCancel: return std::make_shared<VxEvent<14>>();
    case EventId::GenerateGroove:
        return std::make_shared<VxEventGenerateGroove>(VxEventGenerateGroove::SourceOfGenerateGroove::UserInitiated);
    case EventId::ClearGroove: return std::make_shared<VxEvent<16>>();
    case EventId::CancelGrooveProcessing: return std::make_shared<VxEvent<17>>();
    case EventId::GrooveProcessingDidFinish: return std::make_shared<VxEvent<18>>();
    case EventId::GrooveProcessingDidCancel: return std::make_shared<VxEvent<19>>();
    // Ids not listed above, Invalid among them, end up with id -1, which is SetInitalState. The
    // requested number is not kept.
    default: return std::make_shared<VxEvent<-1>>();
    }
}
} // namespace Quorvin::Test
