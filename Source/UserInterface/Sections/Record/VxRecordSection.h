#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/Sections/Record/RenderComponent.h"
#include "UserInterface/Sections/Record/VxSideInfoLabel.h"
#include "UserInterface/Sections/Status/VxGrooveWarning.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VxIAudioController;

namespace VX::StateMachine
{
class VxIStateMachine;
}

namespace VX::ProjectHandling
{
class VxIProjectState;
}

namespace VX::UI
{
class VxICommandHandler;

// The current side seen from above: the record picture chosen by the lead-in diameter with the rendered groove
// over it, both turning with the playhead, the tone arm following the groove radius under the playhead, the
// side-info label in the middle and the groove warning in the lower right corner. The record occupies the left
// h x h square, the tone arm the strip right of it.
class VxRecordSection : public juce::Component,
                        public VxUIComponent,
                        public StateMachine::VxIStateMachineListener,
                        public VxMessageListener<VxRecordSection>,
                        public Data::VxProjectDataChangeNotificationClient<VxRecordSection>
{
public:
    explicit VxRecordSection(RenderComponent& renderComponent);
    ~VxRecordSection() override;

    // Re-reads the playback speed, the project sample rate and the lead-in diameter.
    void updateGrooveLayout();
    // Turns the record and the tone arm to the playhead and queues a repaint.
    void update();
    // Reloads the vertices with the selected analysis parameter when asked, then renders at the section's height.
    void renderGroove(bool reload);

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;
    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    RenderComponent& getRenderComponent() { return m_render_component; }
    VxSideInfoLabel& getSideInfoLabel() { return m_side_info_label; }
    VxGrooveWarning& getGrooveWarning() { return m_groove_warning; }
    const juce::Image& getGrooveImage() const { return m_groove_image; }
    bool isGrooveReady() const { return m_groove_ready; }
    float getAngleStep() const { return m_angle_step; }
    float getRecordAngle() const { return m_record_angle; }
    float getToneArmAngle() const { return m_tone_arm_angle; }
    float getLeadInDiameter() const { return m_lead_in_diameter; }

    // The record picture for a lead-in diameter in millimetres: 7, 10 or 12 inch.
    static Style::VxDrawableId getRecordDrawableId(float leadInDiameter);

private:
    void onGrooveRenderingFinished(const VxMessageGrooveRenderingFinished& message);
    void onLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& message);
    void onProjectStateFlagsChanged(const VxMessageProjectStateFlagsChanged& message);
    void queueRepaint();
    void showEmptyDisc();
    void drawToneArm(juce::Graphics& g, int size, float angle) const;

    VxIAudioController* m_audio_controller = nullptr;
    StateMachine::VxIStateMachine* m_state_machine = nullptr;
    VxICommandHandler* m_command_handler = nullptr;
    ProjectHandling::VxIProjectState* m_project_state = nullptr;
    bool m_groove_ready = false;
    // A render of the current data was asked for and not dropped since.
    bool m_render_requested = false;
    RenderComponent& m_render_component;
    juce::Image m_groove_image;
    float m_angle_step = 0.0f;
    float m_record_angle = 0.0f;
    float m_tone_arm_angle = 0.03141593f;
    float m_lead_in_diameter = 301.0f;
    VxSideInfoLabel m_side_info_label;
    VxGrooveWarning m_groove_warning;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxRecordSection)
};
} // namespace VX::UI
