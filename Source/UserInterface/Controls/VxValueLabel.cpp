#include "UserInterface/Controls/VxValueLabel.h"

#include "UserInterface/Controls/VxTextEditor.h"

namespace VX::UI
{
VxValueLabel::VxValueLabel() : juce::Label({}, {})
{
}

VxValueLabel::~VxValueLabel()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

juce::TextEditor* VxValueLabel::createEditorComponent()
{
    auto* editor = new VxTextEditor(getName());
    editor->applyFontToAllText(getLookAndFeel().getLabelFont(*this));
    copyAllExplicitColoursTo(*editor);
    const auto copyIfSpecified = [this, editor](int labelColourId, int editorColourId) {
        if (isColourSpecified(labelColourId))
            editor->setColour(editorColourId, findColour(labelColourId));
    };
    copyIfSpecified(textWhenEditingColourId, juce::TextEditor::textColourId);
    copyIfSpecified(backgroundWhenEditingColourId, juce::TextEditor::backgroundColourId);
    copyIfSpecified(outlineWhenEditingColourId, juce::TextEditor::focusedOutlineColourId);
    return editor;
}

void VxValueLabel::editorShown(juce::TextEditor* editor)
{
    // The label hands its text over through juce::TextEditor::setText, which keeps a long word in one piece.
    if (auto* runs = dynamic_cast<VxTextEditor*>(editor);
        runs != nullptr && VxTextEditor::splitIntoRuns(getText()).size() > 1)
    {
        runs->setText(getText(), false);
        runs->selectAll();
    }
    m_editor_lost_focus = false;
    juce::Desktop::getInstance().addFocusChangeListener(this);
    juce::Label::editorShown(editor);
}

void VxValueLabel::editorAboutToBeHidden(juce::TextEditor* editor)
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    juce::Label::editorAboutToBeHidden(editor);
}

void VxValueLabel::textEditorFocusLost(juce::TextEditor& editor)
{
    m_editor_lost_focus = true;
    juce::Label::textEditorFocusLost(editor);
}

// A window that gets the focus back hands it to the component that had it when the window lost it, without
// telling the component that has it now: an editor opened meanwhile (by a command from a menu, whose popup
// window had the focus) takes it back. An editor that was told of a loss (a click, Tab) leaves the focus where
// it went, and so does one in another window than the focus.
void VxValueLabel::globalFocusChanged(juce::Component* focusedComponent)
{
    auto* editor = getCurrentTextEditor();
    if (editor == nullptr || m_editor_lost_focus || focusedComponent == nullptr ||
        focusedComponent->getPeer() != getPeer() || editor->hasKeyboardFocus(true))
        return;
    editor->grabKeyboardFocus();
}
} // namespace VX::UI
