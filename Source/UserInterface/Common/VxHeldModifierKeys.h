#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// JUCE knows which of Shift, Ctrl and Alt are held only from the presses and releases its windows read. A release
// that went to a window JUCE has let go (a dialog dismissed and deleted while the key was down, a window made
// anew) never reaches it: the key stays held for JUCE, and every later key comes with it (Escape as Ctrl+Escape,
// which no dialog takes). Whenever the keyboard focus moves, which is when such a window has gone, the held keys
// are read again from the X server. Message thread only; without an X display it does nothing.
class VxHeldModifierKeys : private juce::FocusChangeListener
{
public:
    VxHeldModifierKeys();
    ~VxHeldModifierKeys() override;

    VxHeldModifierKeys(const VxHeldModifierKeys&) = delete;
    VxHeldModifierKeys& operator=(const VxHeldModifierKeys&) = delete;

private:
    void globalFocusChanged(juce::Component* focused) override;
    // Takes the held Shift, Ctrl and Alt from the X server into JUCE's record, keeping the mouse buttons.
    static void readFromDisplay();
};
} // namespace VX::UI
