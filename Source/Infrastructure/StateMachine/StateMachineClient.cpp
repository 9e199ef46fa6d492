/*
 * Gives the transition table its names, its log lines and its link to the registered state
 * machine. StateTable calls these functions while it dispatches: first setAcceptInfo with the
 * verdict, then, if a transition is taken, the trace functions around the action and the state
 * switch. The name functions shift an id to a table index and feed the bracketed forms that the
 * log lines use. Nothing here keeps state between calls.
 */
#include "Infrastructure/StateMachine/StateMachineClient.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/StateMachine/AcceptInfo.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Util/NameTable.h"

#include <array>

namespace StateMachineClient
{
namespace
{
// Indexed by state id + 1.
constexpr std::array<std::string_view, 6> stateNames = {
    "Invalid", "DiscLayout", "ProjectProcessing", "GrooveProcessing", "TracksProcessing", "NumElements"};

// Indexed by event id + 2.
constexpr std::array<std::string_view, 23> eventNames = {"Invalid",
                                                         "SetInitalState",
                                                         "SwitchCurrentSide",
                                                         "SwitchCurrentTrackListSelection",
                                                         "AddTracks",
                                                         "AddSide",
                                                         "RemoveSides",
                                                         "RemoveTracks",
                                                         "MoveTracks",
                                                         "TracksProcessingDidFinish",
                                                         "TracksProcessingDidCancel",
                                                         "NewProject",
                                                         "LoadProject",
                                                         "SaveProject",
                                                         "ExportProject",
                                                         "ProjectProcessingDidFinish",
                                                         "ProjectProcessingDidCancel",
                                                         "GenerateGroove",
                                                         "ClearGroove",
                                                         "CancelGrooveProcessing",
                                                         "GrooveProcessingDidFinish",
                                                         "GrooveProcessingDidCancel",
                                                         "NumElements"};

// An empty name leaves just the brackets, which is how an id outside the tables shows up in the
// log.
std::string bracketed(char open, std::string_view name, char close)
{
    std::string text(1, open);
    text.append(name);
    text.push_back(close);
    return text;
}

void logStateMachineTrace(StringConcatCustom& text)
{
    logMessage(LogLevelTrace, VxLogCategory::StateMachine, text);
}
} // namespace

std::string_view getStateNameText(StateId state)
{
    // The shift makes room for Invalid at -1: GrooveProcessing is 2 and sits at index 3.
    return Ostrel::Lib::Util::nameFromTable(stateNames, static_cast<long long>(state) + 1);
}

std::string_view getEventNameText(EventId event)
{
    return getEventNameText(static_cast<std::int32_t>(event));
}

std::string_view getEventNameText(std::int32_t eventId)
{
    // Two negative ids come before the real events, so AddTracks, id 2, sits at index 4. Widening
    // first keeps the addition from overflowing for an id near the top of the 32-bit range.
    return Ostrel::Lib::Util::nameFromTable(eventNames, static_cast<long long>(eventId) + 2);
}

std::string getStateName(StateId state)
{
    return bracketed('[', getStateNameText(state), ']');
}

std::string getEventName(EventId event)
{
    return bracketed('<', getEventNameText(event), '>');
}

std::string getEventName(std::int32_t eventId)
{
    return bracketed('<', getEventNameText(eventId), '>');
}

void setAcceptInfo(const AcceptInfo& info)
{
    // dispatch calls this for refused events as well as accepted ones. The interface is used
    // without a check, so a state machine must be registered before the first dispatch.
    InterfaceManager::getTypedInterface<VX::StateMachine::VxIStateMachine>()->setAcceptInfo(info);
}

void onStateChanged(StateId oldState, StateId newState)
{
    // The table calls this after storing the new state and before the entry hook. It also logs
    // when a transition leads back to the same state.
    StringConcatCustom text;
    text.appendCString("State changed: ");
    text.append(getStateName(oldState));
    text.appendCString(" --> ");
    text.append(getStateName(newState));
    logStateMachineTrace(text);
}

void onInvokeAction(StateId currentState, const std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>& event)
{
    // The state shown depends on the guard's timing: an action before the switch logs the old
    // state, a later one the new state. The event must not be null, as its id is read here.
    StringConcatCustom text;
    text.append(getStateName(currentState));
    text.appendCString(" Invoking event action for ");
    text.append(getEventName(event->getId()));
    logStateMachineTrace(text);
}

void onTransitionFinished(StateId currentState, const std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>& event)
{
    // Called after the entry hook and any late action, so the state shown is the one read after
    // the switch.
    StringConcatCustom text;
    text.append(getStateName(currentState));
    text.appendCString(" State transition finished triggered by event ");
    text.append(getEventName(event->getId()));
    logStateMachineTrace(text);

    // A second log entry marks the end of the transition, so the traces of successive events are
    // easy to tell apart.
    StringConcatCustom closing;
    closing.append(std::string(31, '-'));
    closing.appendCString(" End Transition ///");
    logStateMachineTrace(closing);
}

void stateNotRegistered(StateId state)
{
    // addTransition checks both ends, so a transition between two states without hooks warns
    // twice. It is a warning and no refusal: the transition is still added if its cell exists.
    StringConcatCustom text;
    text.appendCString("State has not been registered: ");
    text.append(getStateName(state));
    logMessage(LogLevelWarning, VxLogCategory::StateMachine, text);
}
} // namespace StateMachineClient
