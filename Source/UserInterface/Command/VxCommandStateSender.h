#pragma once

#include "Components/ProjectHandling/VxIProjectState.h"

namespace VX::UI
{
// Works out which commands are enabled or ticked and announces it with the command messages (35 to 38),
// posted asynchronously and quietly; the command handler and the menu bar apply them. It never touches a
// command itself. Message thread only.
class VxCommandStateSender
{
public:
    explicit VxCommandStateSender(ProjectHandling::VxIProjectState& projectState);

    // One message with the enabled and disabled states of the production commands that follow the project
    // state flags; the track-list commands, PresetLoad and ShowGrooveStatistics keep their states.
    void sendDiscLayoutCommandStates() const;

    // Tick one play mode and untick the other.
    static void sendDigitalMasterSelected();
    static void sendAnalogPreviewSelected();
    // Tick one view, untick the other; the scope commands are enabled with the scope view only.
    static void sendGrooveViewSelected();
    static void sendScopeViewSelected();
    // Tick the chosen analysis parameter and untick the other three.
    static void sendGrooveWidthSelected();
    static void sendGrooveDepthSelected();
    static void sendLandSelected();
    static void sendStylusVelocitySelected();

private:
    ProjectHandling::VxIProjectState& m_project_state;
};
} // namespace VX::UI
