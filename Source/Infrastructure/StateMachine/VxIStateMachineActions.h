#pragma once

#include "Infrastructure/StateMachine/VxStateMachineEvents.h"

#include <memory>

namespace VX::StateMachine
{
// The actions of the transition table, one per event that starts work. The project handler implements them
// and registers itself as the receiver of the state machine's client registration; the transition table
// calls them on the state-machine thread at the moment the transition's timing gives. Each returns once its
// work is started or done; work of a transitional state ends by sending that state's DidFinish or DidCancel
// event.
class VxIStateMachineActions
{
public:
    virtual ~VxIStateMachineActions() = default;

    virtual void onSwitchCurrentSide(std::shared_ptr<VxEventSwitchCurrentSide> event) = 0;
    virtual void onAddTracks(std::shared_ptr<VxEventAddTracks> event) = 0;
    virtual void onAddSide(std::shared_ptr<VxEvent<3>> event) = 0;
    virtual void onRemoveSides(std::shared_ptr<VxEventRemoveSides> event) = 0;
    virtual void onRemoveTracks(std::shared_ptr<VxEventRemoveTracks> event) = 0;
    virtual void onMoveTracks(std::shared_ptr<VxEventMoveTracks> event) = 0;
    virtual void onNewProject(std::shared_ptr<VxEvent<9>> event) = 0;
    virtual void onLoadProject(std::shared_ptr<VxEventProjectProcessing<10>> event) = 0;
    virtual void onSaveProject(std::shared_ptr<VxEventProjectProcessing<11>> event) = 0;
    virtual void onGenerateGroove(std::shared_ptr<VxEventGenerateGroove> event) = 0;
    // Clears the groove and ends with GrooveProcessingDidFinish.
    virtual void onClearGroove(std::shared_ptr<VxEvent<16>> event) = 0;
    // Clears the groove and ends with GrooveProcessingDidCancel.
    virtual void onCancelGrooveProcessing(std::shared_ptr<VxEvent<17>> event) = 0;
};
} // namespace VX::StateMachine
