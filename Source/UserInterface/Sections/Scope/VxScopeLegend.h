#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The strip in the scope's bottom left corner that explains the colours: the gradient between the two limit
// values of the parameter on display, its name and its unit. Message thread only.
class VxScopeLegend : public juce::Component, public VxUIComponent
{
public:
    VxScopeLegend();

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Sets the four texts for the parameter and lays the legend out again; keeps them when the project data
    // is busy.
    void update(Data::VxAnalysisParameter parameter);

    const juce::Label& getNameLabel() const { return m_name_label; }
    const juce::Label& getUnitLabel() const { return m_unit_label; }
    const juce::Label& getLeftValueLabel() const { return m_left_value_label; }
    const juce::Label& getRightValueLabel() const { return m_right_value_label; }
    juce::Rectangle<float> getBarRectangle() const { return m_bar_rectangle; }

private:
    void setTexts(const juce::String& left, const juce::String& right, const juce::String& unitKey);
    void fitToText(juce::Label& label) const;

    juce::Label m_name_label;
    juce::Label m_unit_label;
    juce::Label m_left_value_label;
    juce::Label m_right_value_label;
    juce::Rectangle<float> m_bar_rectangle;
    juce::ColourGradient m_bar_gradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxScopeLegend)
};
} // namespace VX::UI
