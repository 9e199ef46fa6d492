#pragma once

#include <string>

namespace Quorvin::Test::Run
{
// Whether the upper window lies above the lower one in the X server's stacking order: two top-level windows of the
// display as xdotool names them. False when either is not a window of the screen's root.
bool isStackedAbove(const std::string& upper, const std::string& lower);

// The same under a window manager, which puts each window into a frame of its own: whether the upper window lies
// above the lower one in the window manager's stacking order. False when it lists either not.
bool isManagedAbove(const std::string& upper, const std::string& lower);

// Whether the window's state, as the window manager keeps it, holds the state named ("_NET_WM_STATE_ABOVE").
bool holdsWindowState(const std::string& window, const std::string& state);

// The window that the window manager names the active one; empty when it names none.
std::string activeWindow();

// The window the window is transient for (WM_TRANSIENT_FOR), which a window manager keeps it above; empty when it
// names none.
std::string ownerOf(const std::string& window);

// Whether the window's types (_NET_WM_WINDOW_TYPE) hold the type named ("_NET_WM_WINDOW_TYPE_DIALOG").
bool holdsWindowType(const std::string& window, const std::string& type);

// Asks the window to close as a window manager does when the user clicks its close button (WM_DELETE_WINDOW).
bool askToClose(const std::string& window);
} // namespace Quorvin::Test::Run
