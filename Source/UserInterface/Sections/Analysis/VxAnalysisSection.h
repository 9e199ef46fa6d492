#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/Controls/VxDrawable.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Sections/Analysis/VxAnalysisListBoxModel.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::ProjectHandling
{
class VxIProjectState;
} // namespace VX::ProjectHandling

namespace VX::UI
{
class VxICommandHandler;

// The issues the groove analysis found on the current side for the analysed parameter: a title row with the
// warning and error counts and the analysis-settings button, and the issue list or a hint in its place.
class VxAnalysisSection : public juce::Component,
                          public VxUIComponent,
                          public StateMachine::VxIStateMachineListener,
                          public VxMessageListener<VxAnalysisSection>,
                          public Data::VxProjectDataChangeNotificationClient<VxAnalysisSection>
{
public:
    VxAnalysisSection();
    ~VxAnalysisSection() override;

    // Reloads the list and refreshes the hint, the settings command's tick and the counts.
    void update();
    void updateErrorCountLabels();

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    // The children, for inspection.
    const juce::Label& getHintLabel() const { return m_hint_label; }
    const juce::Label& getWarningCountLabel() const { return m_warning_count_label; }
    const juce::Label& getErrorCountLabel() const { return m_error_count_label; }
    const juce::Component& getWarningIcon() const { return m_warning_icon; }
    const juce::Component& getErrorIcon() const { return m_error_icon; }
    const juce::Component& getSettingsButton() const { return m_settings_button; }
    juce::ListBox& getIssueList() { return m_issue_list; }
    VxAnalysisListBoxModel& getListModel() { return m_list_model; }

private:
    void handleMessageApplicationSettingsChanged(const VxMessageApplicationSettingsChanged& message);

    VxICommandHandler* m_command_handler = nullptr;
    ProjectHandling::VxIProjectState* m_project_state = nullptr;
    juce::Label m_title_label;
    juce::Label m_hint_label;
    juce::Label m_warning_count_label;
    juce::Label m_error_count_label;
    VxDrawableButton m_settings_button;
    VxDrawable m_warning_icon{Style::VxDrawableId::Warning};
    VxDrawable m_error_icon{Style::VxDrawableId::Error};
    juce::ListBox m_issue_list;
    VxAnalysisListBoxModel m_list_model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAnalysisSection)
};
} // namespace VX::UI
