#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// JUCE knows which of Shift, Ctrl and Alt are held only from the presses and releases its windows read. A release
// that went elsewhere never reaches it: to a window JUCE has let go (a dialog dismissed and deleted while the key
// was down, a window made anew), or to a window manager that held the keyboard for a while (its window switcher,
// which Alt+Tab brings up and the release of Alt ends). The key then stays held for JUCE, and every later key comes
// with it (Escape as Ctrl+Escape, which no dialog takes; Space as Alt+Space, which runs no command). The held keys
// are read again from the X server whenever the keyboard focus moves, which is when such a window has gone, and
// whenever a window of the application gets the keyboard back (an X focus-in, also at the end of another client's
// hold of the keyboard), before the keys that follow are handled. Message thread only; without an X display it
// does nothing.
class VxHeldModifierKeys : private juce::FocusChangeListener
{
public:
    VxHeldModifierKeys();
    ~VxHeldModifierKeys() override;

    VxHeldModifierKeys(const VxHeldModifierKeys&) = delete;
    VxHeldModifierKeys& operator=(const VxHeldModifierKeys&) = delete;

private:
    void globalFocusChanged(juce::Component* focused) override;
    // Once JUCE's display is open: this object may be made before.
    void watchFocusIns();

    class FocusInWatch;
    std::unique_ptr<FocusInWatch> m_focus_in_watch;
};
} // namespace VX::UI
