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
// the keys, else the nearest control around it that does (a list, a page). Tab closes it and goes on to the next
// control, and keys the editor gave away stay where they went.
class VxValueLabel : public juce::Label, public VxUIComponent, private juce::FocusChangeListener
{
public:
    VxValueLabel();
    ~VxValueLabel() override;

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown(juce::TextEditor* editor) override;
    void editorAboutToBeHidden(juce::TextEditor* editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    // The label's own order, except that Tab in the editor goes on to the next control outside the label.
    class EditorTabTraverser : public juce::ComponentTraverser
    {
    public:
        EditorTabTraverser(juce::Label& label, std::unique_ptr<juce::ComponentTraverser> base);
        juce::Component* getDefaultComponent(juce::Component* parent) override;
        juce::Component* getNextComponent(juce::Component* current) override;
        juce::Component* getPreviousComponent(juce::Component* current) override;
        std::vector<juce::Component*> getAllComponents(juce::Component* parent) override;

    private:
        juce::Component* step(juce::Component* current, bool forwards);

        juce::Label& m_label;
        std::unique_ptr<juce::ComponentTraverser> m_base;
    };

    void globalFocusChanged(juce::Component* focusedComponent) override;
    juce::Component* findKeysHolder();
    void giveKeysToHolder();

    bool m_editor_lost_focus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxValueLabel)
};
} // namespace VX::UI
