#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Sections/Scope/VxScopeGLComponent.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::ProjectHandling
{
class VxIProjectState;
}

namespace VX::UI
{
class VxICommandHandler;

// The "Microscope" section shown in place of the record section: a title row with the zoom, ruler, details
// and legend toggles above the scope view. Keeps the overlays in step with the application settings and
// refreshes the view when processing ends, the project flags or analysis settings change, or another
// parameter is chosen for display. Message thread only.
class VxScopeSection : public juce::Component,
                       public VxUIComponent,
                       public VxMessageListener<VxScopeSection>,
                       public Data::VxProjectDataChangeNotificationClient<VxScopeSection>,
                       public StateMachine::VxIStateMachineListener
{
public:
    VxScopeSection();
    ~VxScopeSection() override;

    void paint(juce::Graphics& g) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void resized() override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;
    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void handleCommandAnalysisToggleScopeZoom();
    void handleCommandAnalysisToggleScopeRuler();
    void handleCommandAnalysisCenterScopeRuler();
    void handleCommandAnalysisParameterWindow();
    void handleCommandAnalysisToggleScopeLegend();

    VxScopeGLComponent& getScopeGLComponent() { return m_scope_gl_component; }
    VxDrawableButton& getZoomButton() { return m_zoom_button; }
    VxDrawableButton& getRulerButton() { return m_ruler_button; }
    VxDrawableButton& getDetailsButton() { return m_details_button; }
    VxDrawableButton& getLegendButton() { return m_legend_button; }
    juce::Label& getTitleLabel() { return m_title_label; }

private:
    void handleMessageApplicationSettingsChanged(const VxMessageApplicationSettingsChanged& message);
    void handleMessageAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& message);
    void handleMessageProjectStateFlagsChanged(const VxMessageProjectStateFlagsChanged& message);

    Data::VxAnalysisParameter currentParameter() const;
    bool grooveNeedsUpdate() const;
    void refreshView();
    void addButton(VxDrawableButton& button, Style::VxDrawableId drawable, VxCommandIdentifier command);
    // Shows or hides an overlay at once; stores the choice and ticks the command when the data is free.
    void toggleOverlay(VxCommandIdentifier command, const juce::Component& overlay,
                       const std::function<void(bool)>& show, const std::function<void(bool)>& store);

    VxICommandHandler* m_command_handler = nullptr;
    ProjectHandling::VxIProjectState* m_project_state = nullptr;
    VxScopeGLComponent m_scope_gl_component;
    VxDrawableButton m_zoom_button;
    VxDrawableButton m_ruler_button;
    VxDrawableButton m_details_button;
    VxDrawableButton m_legend_button;
    juce::Label m_title_label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxScopeSection)
};
} // namespace VX::UI
