#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VX::UI
{
// A rotary knob over a value in [0, 1], turned by dragging vertically (up increases; Shift for fine steps),
// optionally snapped to a number of steps. A double-click restores the default value.
class VxRotaryKnob : public juce::Button, public VxUIComponent
{
public:
    // Takes the proposed value and whether the gesture has ended; answers the value the knob takes.
    using ChangeCallback = std::function<double(double value, bool final)>;

    VxRotaryKnob();

    void setValue(double value);
    double getValue() const { return m_position; }
    void setDefaultValue(double value);
    double getDefaultValue() const { return m_default_position; }
    // 0 is continuous; negative counts are taken as 0.
    void setSteps(int steps);
    int getSteps() const { return m_steps; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    ChangeCallback m_change_callback;

protected:
    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    double snapped(double value) const;
    void store(double value);

    double m_position = 0.5;
    double m_default_position = 0.5;
    int m_steps = 0;
    float m_press_y = 0.0f;
    float m_reference_y = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxRotaryKnob)
};
} // namespace VX::UI
