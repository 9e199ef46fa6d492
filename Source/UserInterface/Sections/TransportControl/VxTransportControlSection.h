#pragma once

#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxValueLabel.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::ProjectHandling
{
class VxIProjectState;
}

class VxIAudioController;

namespace VX::UI
{
class VxICommandHandler;

// The playback strip: the playhead time (editable to jump to a time) and the buttons of the transport,
// generate, playback-source and view commands. The buttons only run their commands; the time display writes
// the playhead position to the audio controller. Message thread only.
class VxTransportControlSection : public juce::Component,
                                  public VxUIComponent,
                                  public StateMachine::VxIStateMachineListener
{
public:
    VxTransportControlSection();
    ~VxTransportControlSection() override;

    juce::Label& getTimeLabel() { return m_time_label; }

    // Shows the playhead position unless the user is typing a time.
    void updateTimeDisplay();
    // Opens the time editor with its text selected.
    void showTimeEditor();

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void setupTransportControls();
    void setupTimeLabel();
    void setupButton(VxDrawableButton& button, Style::VxDrawableId drawable, VxCommandIdentifier command);
    void onTimeTextChanged();

    ProjectHandling::VxIProjectState* m_project_state = nullptr;
    VxICommandHandler* m_command_handler = nullptr;
    VxIAudioController* m_audio_controller = nullptr;
    VxValueLabel m_time_label;
    VxDrawableButton m_digital_master_button;
    VxDrawableButton m_analog_preview_button;
    VxDrawableButton m_play_button;
    VxDrawableButton m_previous_track_button;
    VxDrawableButton m_rewind_button;
    VxDrawableButton m_forward_button;
    VxDrawableButton m_next_track_button;
    VxDrawableButton m_scope_view_button;
    VxDrawableButton m_groove_view_button;
    VxDrawableButton m_generate_button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTransportControlSection)
};
} // namespace VX::UI
