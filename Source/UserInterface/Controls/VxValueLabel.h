#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A label with style access that shows a value; the look and feel lets its editor show the text in place,
// without a frame or a filled background. Its editor keeps the keyboard focus it took when it opened, also when
// its window gets the focus back only afterwards (a command from a menu, whose popup window had it). Its editor
// is a VxTextEditor, so that the longest text opens at once. When the editor closes while it holds the keys
// (Return, Escape, a click elsewhere), they go to the control it was opened from: the label itself when it takes
// the keys, else the nearest control around it that does (a list, a page). Keys the editor gave away stay where
// they went.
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
    juce::Component* findKeysHolder();
    void giveKeysToHolder();

    bool m_editor_lost_focus = false;
    // Set while the editor closed with the keys gone from the window: they go to the holder when they come back.
    juce::Component::SafePointer<juce::Component> m_keys_owed_to;
    juce::Time m_closed_at_mouse_down;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxValueLabel)
};
} // namespace VX::UI
