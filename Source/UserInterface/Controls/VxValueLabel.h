#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A label with style access that shows a value; the look and feel lets its editor show the text in place,
// without a frame or a filled background. Its editor keeps the keyboard focus it took when it opened, also when
// its window gets the focus back only afterwards (a command from a menu, whose popup window had it). Its editor
// is a VxTextEditor, so that the longest text opens at once.
class VxValueLabel : public juce::Label, public VxUIComponent, private juce::FocusChangeListener
{
public:
    VxValueLabel();
    ~VxValueLabel() override;

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown(juce::TextEditor* editor) override;
    void editorAboutToBeHidden(juce::TextEditor* editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    void globalFocusChanged(juce::Component* focusedComponent) override;

    bool m_editor_lost_focus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxValueLabel)
};
} // namespace VX::UI
