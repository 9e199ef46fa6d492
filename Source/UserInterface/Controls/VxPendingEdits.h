#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VX::UI
{
// A button that acts on what a dialog's controls hold (Ok, Apply, Export, Start …) first has every control of the
// dialog take the text typed into it, however its click arrived: an open label editor closes and keeps its text,
// and a control that holds typed text back (VxIPendingEdit) commits it.
class VxPendingEdits
{
public:
    // The dialog itself and every component inside it, in child order.
    static void commitWithin(juce::Component& dialog);

    // Makes the action the button's click, run inside the error wrapper once the dialog's edits are taken.
    static void setClickAction(juce::Button& button, juce::Component& dialog, std::function<void()> action);
};
} // namespace VX::UI
