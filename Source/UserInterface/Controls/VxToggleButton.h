#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A check box with a text label right of it; a click toggles it (or, in a radio group, switches it on).
// Given a width of 0 it sizes itself to its text.
class VxToggleButton : public juce::Button, public VxUIComponent
{
public:
    explicit VxToggleButton(const juce::String& text);

    void setLabelText(const juce::String& text);
    void setLabelFont(const juce::Font& font);

    void resized() override;
    void mouseUp(const juce::MouseEvent& event) override;

protected:
    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    // Room for the focus mark on every side, within the bounds: a parent as tall as the button, or ending with
    // it, would cut a mark drawn outside.
    static constexpr int markRoom = 5;

    float boxSize() const;
    int indent() const;

    juce::Label m_label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxToggleButton)
};
} // namespace VX::UI
