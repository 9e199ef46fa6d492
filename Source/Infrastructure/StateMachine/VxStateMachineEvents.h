#pragma once

// Every event class of the processing state machine. The events without data are plain VxEvent<id>
// objects, for example VxEvent<3> (AddSide) or VxEvent<9> (NewProject).

#include "Infrastructure/StateMachine/VxEventAddTracks.h"
#include "Infrastructure/StateMachine/VxEventGenerateGroove.h"
#include "Infrastructure/StateMachine/VxEventMoveTracks.h"
#include "Infrastructure/StateMachine/VxEventProjectProcessing.h"
#include "Infrastructure/StateMachine/VxEventRemoveSides.h"
#include "Infrastructure/StateMachine/VxEventRemoveTracks.h"
#include "Infrastructure/StateMachine/VxEventSwitchCurrentSide.h"
#include "Infrastructure/StateMachine/VxEventSwitchCurrentTrackListSelection.h"
#include "StateMachine/VxEvent.h"

using Ostrel::Lib::StateMachine::VxEvent;
