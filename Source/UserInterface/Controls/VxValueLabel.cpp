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
    m_keys_owed_to = nullptr;
    juce::Desktop::getInstance().addFocusChangeListener(this);
    juce::Label::editorShown(editor);
}

void VxValueLabel::editorAboutToBeHidden(juce::TextEditor* editor)
{
    const bool heldKeys = editor != nullptr && editor->hasKeyboardFocus(true);
    const bool keysGone = juce::Component::getCurrentlyFocusedComponent() == nullptr;
    juce::Label::editorAboutToBeHidden(editor);
    if (heldKeys || (keysGone && getPeer() != nullptr && getPeer()->isFocused()))
    {
        juce::Desktop::getInstance().removeFocusChangeListener(this);
        giveKeysToHolder();
    }
    else if (keysGone)
    {
        // The window lost the system's focus with the editor: the keys are owed until they come back.
        m_keys_owed_to = findKeysHolder();
        m_closed_at_mouse_down = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    }
    else
        juce::Desktop::getInstance().removeFocusChangeListener(this);
}

juce::Component* VxValueLabel::findKeysHolder()
{
    for (juce::Component* part = this; part != nullptr; part = part->getParentComponent())
        if (part->getWantsKeyboardFocus() && part->isShowing() && part->isEnabled())
            return part;
    return nullptr;
}

// Taken before the editor goes: a focused editor deleted hands the keys to the first control of the window.
void VxValueLabel::giveKeysToHolder()
{
    if (auto* holder = findKeysHolder())
        holder->grabKeyboardFocus();
}

void VxValueLabel::textEditorFocusLost(juce::TextEditor& editor)
{
    m_editor_lost_focus = true;
    juce::Label::textEditorFocusLost(editor);
}

// A window that gets the focus back hands it to the component that had it when the window lost it, without
// telling the component that has it now: an editor opened meanwhile (by a command from a menu, whose popup
// window had the focus) takes it back. An editor that was told of a loss (a click, Tab) leaves the focus where
// it went, and so does one in another window than the focus. Keys owed by an editor closed while the window
// had lost them go to its holder when they come back, unless a click has chosen another place meanwhile.
void VxValueLabel::globalFocusChanged(juce::Component* focusedComponent)
{
    auto* editor = getCurrentTextEditor();
    if (editor == nullptr)
    {
        if (focusedComponent == nullptr)
            return;
        juce::Desktop::getInstance().removeFocusChangeListener(this);
        const auto owed = m_keys_owed_to;
        m_keys_owed_to = nullptr;
        const bool clicked =
            juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime() != m_closed_at_mouse_down;
        if (owed != nullptr && !clicked && focusedComponent->getPeer() == owed->getPeer() && owed->isShowing())
            owed->grabKeyboardFocus();
        return;
    }
    if (m_editor_lost_focus || focusedComponent == nullptr || focusedComponent->getPeer() != getPeer() ||
        editor->hasKeyboardFocus(true))
        return;
    editor->grabKeyboardFocus();
}
} // namespace VX::UI
