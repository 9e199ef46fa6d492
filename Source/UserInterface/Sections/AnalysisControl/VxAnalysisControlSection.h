#pragma once

#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/Controls/VxAnalysisModeButton.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace VX::UI
{
class VxICommandHandler;

// Four touching buttons that choose the analysed parameter (stylus velocity, groove width, groove depth,
// land), each with dots that tell whether the current side has warnings or errors of its parameter.
class VxAnalysisControlSection : public juce::Component,
                                 public VxUIComponent,
                                 public StateMachine::VxIStateMachineListener
{
public:
    VxAnalysisControlSection();
    ~VxAnalysisControlSection() override;

    // Refreshes the indicators from the current side's issues; keeps them when the project data are busy.
    void updateButtons();

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void resized() override;
    void paint(juce::Graphics& g) override;

    // The buttons from left to right: velocity, width, depth, land.
    std::array<VxAnalysisModeButton*, 4> getButtons();

private:
    VxICommandHandler* m_command_handler = nullptr;
    VxAnalysisModeButton m_velocity_button;
    VxAnalysisModeButton m_width_button;
    VxAnalysisModeButton m_depth_button;
    VxAnalysisModeButton m_land_button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAnalysisControlSection)
};
} // namespace VX::UI
