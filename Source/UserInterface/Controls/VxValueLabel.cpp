#include "UserInterface/Controls/VxValueLabel.h"

namespace VX::UI
{
namespace
{
// How often an editor without the focus looks whether its window has it again.
constexpr int editorFocusCheckMilliseconds = 20;
} // namespace

VxValueLabel::VxValueLabel() : juce::Label({}, {})
{
}

VxValueLabel::~VxValueLabel()
{
    stopTimer();
}

void VxValueLabel::editorShown(juce::TextEditor* editor)
{
    startTimer(editorFocusCheckMilliseconds);
    juce::Label::editorShown(editor);
}

void VxValueLabel::editorAboutToBeHidden(juce::TextEditor* editor)
{
    stopTimer();
    juce::Label::editorAboutToBeHidden(editor);
}

// The focus is only taken inside a window that has it: the window is never pulled in front of another one.
// Once the editor has had the focus, losing it closes the editor as usual.
void VxValueLabel::timerCallback()
{
    auto* editor = getCurrentTextEditor();
    if (editor == nullptr || editor->hasKeyboardFocus(true))
    {
        stopTimer();
        return;
    }
    if (auto* peer = getPeer(); peer != nullptr && peer->isFocused())
        editor->grabKeyboardFocus();
}
} // namespace VX::UI
