#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace VX::UI
{
// JUCE tells the window manager that a window stays on top only when it makes the window's X window. The window
// manager forgets it when the window is hidden (a withdrawn window keeps no state), so a window kept for the next
// showing would stay on top only until it was first closed. A window that is hidden and shown again calls this
// as it becomes visible, before it is mapped (JUCE's own visibilityChanged of a top-level window maps it): the
// window manager reads the state again when it takes the window back. Message thread only; without an X display, or for a window that is not kept on top, it does nothing.
class VxAlwaysOnTopState
{
public:
    static void renewBeforeShowing(juce::Component& window);
    // Adds the state ("_NET_WM_STATE_MODAL") to those of the window that has a desktop window: for the window
    // manager to read as it takes the window, or to set at once where it has taken it already.
    static void addState(juce::Component& window, const char* state);
    // The atoms of an atom list property ("_NET_WM_WINDOW_TYPE") of the window's desktop window; none when it has no
    // desktop window or the property is not set.
    static std::vector<unsigned long> atomsOf(juce::Component& window, const char* property);
};
} // namespace VX::UI
