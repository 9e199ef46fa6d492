#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A label with style access that shows a value; the look and feel lets its editor show the text in place,
// without a frame or a filled background. Its editor takes the keyboard focus however it was opened: when its
// window has no focus at that moment (a command from a menu, whose popup still holds it), the editor takes the
// focus as soon as the window has it again.
class VxValueLabel : public juce::Label, public VxUIComponent, private juce::Timer
{
public:
    VxValueLabel();
    ~VxValueLabel() override;

protected:
    void editorShown(juce::TextEditor* editor) override;
    void editorAboutToBeHidden(juce::TextEditor* editor) override;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxValueLabel)
};
} // namespace VX::UI
