// Compiled on its own (not batched): JUCE's X window system header brings Xlib's macros (None, Status, Bool).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "UserInterface/Common/VxDesktopChooserWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <utility>

namespace VX::UI
{
namespace
{
// How deep below the root a chooser's window may lie: a window manager puts it into a frame, some into two.
constexpr int chooserWindowDepth = 3;

Display* chooserDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// The process that made the window, as its toolkit tells the window manager; 0 when it tells none.
pid_t processOfWindow(Display* display, ::Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    pid_t process = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data)
            == Success
        && type == XA_CARDINAL && format == 32 && count == 1 && data != nullptr)
        process = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return process;
}

// The window's children, bottom first, and its parent.
std::pair<std::vector<::Window>, ::Window> treeAround(Display* display, ::Window window)
{
    ::Window root = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> windows;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        parent = None;
    if (children != nullptr)
    {
        windows.assign(children, children + count);
        XFree(children);
    }
    return {std::move(windows), parent};
}

bool isShownClientWindow(Display* display, ::Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable
           && attributes.override_redirect == False && attributes.c_class == InputOutput;
}

// The shown window below the window, at most depth levels down, that one of the processes made; 0 when none.
::Window findWindowOf(Display* display, ::Window window, const std::vector<pid_t>& processes, int depth)
{
    for (const auto child : treeAround(display, window).first)
    {
        const auto process = processOfWindow(display, child);
        if (process != 0 && std::find(processes.begin(), processes.end(), process) != processes.end()
            && isShownClientWindow(display, child))
            return child;
        if (depth > 1)
            if (const auto found = findWindowOf(display, child, processes, depth - 1))
                return found;
    }
    return 0;
}

// The application's top-level windows that show, menus and tips left out.
std::vector<::Window> shownApplicationWindows()
{
    std::vector<::Window> windows;
    for (int index = 0; index < juce::ComponentPeer::getNumPeers(); ++index)
    {
        auto* peer = juce::ComponentPeer::getPeer(index);
        if (peer == nullptr || peer->isMinimised() || !peer->getComponent().isShowing()
            || dynamic_cast<juce::TopLevelWindow*>(&peer->getComponent()) == nullptr)
            continue;
        windows.push_back(static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle())));
    }
    return windows;
}

// The window's ancestor among the root's children: the frame a window manager put it into, or the window itself.
::Window topLevelAncestorOf(Display* display, ::Window window)
{
    const auto root = DefaultRootWindow(display);
    for (;;)
    {
        const auto parent = treeAround(display, window).second;
        if (parent == None || parent == root)
            return window;
        window = parent;
    }
}

// The application's window that lies highest in the stacking order; 0 when none shows.
::Window topmostApplicationWindow(Display* display)
{
    const auto stacking = treeAround(display, DefaultRootWindow(display)).first;
    ::Window topmost = 0;
    std::ptrdiff_t topmostPlace = -1;
    for (const auto window : shownApplicationWindows())
    {
        const auto place = std::find(stacking.begin(), stacking.end(), topLevelAncestorOf(display, window))
                           - stacking.begin();
        if (place < static_cast<std::ptrdiff_t>(stacking.size()) && place > topmostPlace)
        {
            topmostPlace = place;
            topmost = window;
        }
    }
    return topmost;
}

bool windowManagerRuns(Display* display)
{
    const auto selection = "WM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

// The window manager raises the window and gives it the focus as a user's choice: the user asked for the chooser
// with a key or a click, or clicked a window it blocks.
void askWindowManagerToActivate(Display* display, ::Window window, ::Window activeWindow)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // as a pager asks on the user's behalf
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(activeWindow);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void makeTransientFor(Display* display, ::Window window, ::Window owner)
{
    ::Window current = None;
    if (XGetTransientForHint(display, window, &current) != 0 && current == owner)
        return;
    XSetTransientForHint(display, window, owner);
}
} // namespace

VxDesktopChooserWindow::VxDesktopChooserWindow(std::vector<pid_t> processes)
    : m_processes(std::move(processes))
{
}

bool VxDesktopChooserWindow::hasShown()
{
    if (m_window != 0)
        return true;
    auto* display = chooserDisplay();
    if (display == nullptr || m_processes.empty())
        return false;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    m_window = findWindowOf(display, DefaultRootWindow(display), m_processes, chooserWindowDepth);
    return m_window != 0;
}

// A window manager also shows the window again when the user minimised it: the application would look frozen.
void VxDesktopChooserWindow::bringToFront()
{
    auto* display = chooserDisplay();
    if (display == nullptr || m_window == 0)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto owner = topmostApplicationWindow(display);
    if (owner != 0)
        makeTransientFor(display, m_window, owner);
    if (windowManagerRuns(display))
        askWindowManagerToActivate(display, m_window, owner);
    else if (isShownClientWindow(display, m_window))
    {
        XRaiseWindow(display, m_window);
        XSetInputFocus(display, m_window, RevertToParent, CurrentTime);
    }
    XFlush(display);
}

bool VxDesktopChooserWindow::applicationHasTheFocus()
{
    auto* display = chooserDisplay();
    if (display == nullptr)
        return false;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const auto windows = shownApplicationWindows();
    return focus != None && std::find(windows.begin(), windows.end(), focus) != windows.end();
}
} // namespace VX::UI
