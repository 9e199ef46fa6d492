#pragma once

#include "StateMachine/VxEvent.h"

// A change of the track-list selection; it carries nothing, and nothing sends it yet.
class VxEventSwitchCurrentTrackListSelection : public Ostrel::Lib::StateMachine::VxEvent<1>
{
};
