#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A parameter's name over its whole width, its value right-aligned before its unit at the right edge.
class VxParameterLabel : public juce::Component, public VxUIComponent
{
public:
    VxParameterLabel();

    // Sets the value text silently and lays the widget out again.
    void setValueText(const juce::String& text);
    // 0 takes the style's value-label height as the unit width.
    void setUnitLabelWidth(int width);

    juce::Label& getNameLabel() { return m_name_label; }
    juce::Label& getValueLabel() { return m_value_label; }
    juce::Label& getUnitLabel() { return m_unit_label; }

    void resized() override;

private:
    int m_unit_label_width = 0;
    juce::Label m_name_label;
    juce::Label m_value_label;
    juce::Label m_unit_label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxParameterLabel)
};
} // namespace VX::UI
