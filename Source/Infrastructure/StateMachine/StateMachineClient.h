#pragma once

#include "StateMachine/StateEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace StateMachineClient
{
struct AcceptInfo;

// The processing states. DiscLayout is stable; the other three are transitional.
enum class StateId : std::int32_t
{
    Invalid = -1,
    DiscLayout = 0,
    ProjectProcessing = 1,
    GrooveProcessing = 2,
    TracksProcessing = 3,
    NumElements = 4
};

// The events of the processing state machine; NumElements is also the column count of the transition table.
enum class EventId : std::int32_t
{
    Invalid = -2,
    SetInitalState = -1,
    SwitchCurrentSide = 0,
    SwitchCurrentTrackListSelection = 1,
    AddTracks = 2,
    AddSide = 3,
    RemoveSides = 4,
    RemoveTracks = 5,
    MoveTracks = 6,
    TracksProcessingDidFinish = 7,
    TracksProcessingDidCancel = 8,
    NewProject = 9,
    LoadProject = 10,
    SaveProject = 11,
    ExportProject = 12,
    ProjectProcessingDidFinish = 13,
    ProjectProcessingDidCancel = 14,
    GenerateGroove = 15,
    ClearGroove = 16,
    CancelGrooveProcessing = 17,
    GrooveProcessingDidFinish = 18,
    GrooveProcessingDidCancel = 19,
    NumElements = 20
};

// The bare names of the name tables; the empty text outside them.
std::string_view getStateNameText(StateId state);
std::string_view getEventNameText(EventId event);
std::string_view getEventNameText(std::int32_t eventId);

// The bracketed forms of log lines: "[DiscLayout]", "<AddTracks>"; "[]" and "<>" outside the tables.
std::string getStateName(StateId state);
std::string getEventName(EventId event);
std::string getEventName(std::int32_t eventId);

// What the transition table tells the state machine during a dispatch.

// Hands the verdict on a dispatched event to the state machine registered as VxIStateMachine.
void setAcceptInfo(const AcceptInfo& info);
// "State changed: [old] --> [new]".
void onStateChanged(StateId oldState, StateId newState);
// "[state] Invoking event action for <event>", before each run of a transition's action.
void onInvokeAction(StateId currentState, const std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>& event);
// "[state] State transition finished triggered by event <event>" and the closing line of the transition.
void onTransitionFinished(StateId currentState, const std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>& event);
// The warning for a transition added to a state without entry and exit hooks.
void stateNotRegistered(StateId state);
} // namespace StateMachineClient
