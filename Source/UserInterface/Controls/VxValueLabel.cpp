#include "UserInterface/Controls/VxValueLabel.h"

#include "UserInterface/Controls/VxTextEditor.h"

#include <algorithm>
#include <iterator>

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
    const bool heldKeys = editor != nullptr && editor->hasKeyboardFocus(true);
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    juce::Label::editorAboutToBeHidden(editor);
    if (heldKeys)
        giveKeysToHolder();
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
// it went, and so does one in another window than the focus.
void VxValueLabel::globalFocusChanged(juce::Component* focusedComponent)
{
    auto* editor = getCurrentTextEditor();
    if (editor == nullptr || m_editor_lost_focus || focusedComponent == nullptr ||
        focusedComponent->getPeer() != getPeer() || editor->hasKeyboardFocus(true))
        return;
    editor->grabKeyboardFocus();
}

std::unique_ptr<juce::ComponentTraverser> VxValueLabel::createKeyboardFocusTraverser()
{
    return std::make_unique<EditorTabTraverser>(*this, juce::Label::createKeyboardFocusTraverser());
}

VxValueLabel::EditorTabTraverser::EditorTabTraverser(juce::Label& label, std::unique_ptr<juce::ComponentTraverser> base)
    : m_label(label), m_base(std::move(base))
{
}

juce::Component* VxValueLabel::EditorTabTraverser::getDefaultComponent(juce::Component* parent)
{
    return m_base->getDefaultComponent(parent);
}

std::vector<juce::Component*> VxValueLabel::EditorTabTraverser::getAllComponents(juce::Component* parent)
{
    return m_base->getAllComponents(parent);
}

juce::Component* VxValueLabel::EditorTabTraverser::getNextComponent(juce::Component* current)
{
    return step(current, true);
}

juce::Component* VxValueLabel::EditorTabTraverser::getPreviousComponent(juce::Component* current)
{
    return step(current, false);
}

// From the editor, Tab leaves the label: the editor stands where the label is in the focus order, and the
// label itself, or the editor again, is no place to go.
juce::Component* VxValueLabel::EditorTabTraverser::step(juce::Component* current, bool forwards)
{
    auto* editor = m_label.getCurrentTextEditor();
    auto* container = m_label.findKeyboardFocusContainer();
    if (editor == nullptr || current != editor || container == nullptr)
        return forwards ? m_base->getNextComponent(current) : m_base->getPreviousComponent(current);
    const auto order = juce::KeyboardFocusTraverser().getAllComponents(container);
    auto at = std::find(order.begin(), order.end(), editor);
    if (at == order.end())
        at = std::find(order.begin(), order.end(), &m_label);
    if (at == order.end())
        return forwards ? m_base->getNextComponent(current) : m_base->getPreviousComponent(current);
    const auto outsideLabel = [this](juce::Component* c) { return c != &m_label && !m_label.isParentOf(c); };
    if (forwards)
    {
        const auto next = std::find_if(std::next(at), order.end(), outsideLabel);
        return next != order.end() ? *next : nullptr;
    }
    const auto before = std::find_if(std::make_reverse_iterator(at), order.rend(), outsideLabel);
    return before != order.rend() ? *before : nullptr;
}
} // namespace VX::UI
