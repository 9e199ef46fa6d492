// Compiled on its own (not batched): JUCE's X window system header brings Xlib's macros (None, Status, Bool).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "UserInterface/Common/VxAlwaysOnTopState.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace VX::UI
{
namespace
{
// The atoms of the window's atom list property; none when it is not set.
std::vector<Atom> atomListOf(Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining, &data)
            == Success
        && type == XA_ATOM && format == 32 && data != nullptr)
    {
        const auto* held = reinterpret_cast<const Atom*>(data);
        atoms.assign(held, held + count);
    }
    if (data != nullptr)
        XFree(data);
    return atoms;
}

Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

::Window desktopWindowOf(juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()))
                           : ::Window{0};
}
} // namespace

void VxAlwaysOnTopState::renewBeforeShowing(juce::Component& window)
{
    if (window.isAlwaysOnTop() && window.isVisible())
        addState(window, "_NET_WM_STATE_ABOVE");
}

void VxAlwaysOnTopState::addState(juce::Component& window, const char* state)
{
    auto* display = juceDisplay();
    const auto handle = desktopWindowOf(window);
    if (display == nullptr || handle == 0)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const Atom stateProperty = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom added = XInternAtom(display, state, False);
    // Read by a window manager that takes the window after this.
    auto states = atomListOf(display, handle, stateProperty);
    if (std::find(states.begin(), states.end(), added) == states.end())
    {
        states.push_back(added);
        XChangeProperty(display, handle, stateProperty, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
    // Asked of a window manager that has already taken it (one that has not yet ignores the request).
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = handle;
    request.xclient.message_type = stateProperty;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1; // add
    request.xclient.data.l[1] = static_cast<long>(added);
    request.xclient.data.l[3] = 1; // from an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

std::vector<unsigned long> VxAlwaysOnTopState::atomsOf(juce::Component& window, const char* property)
{
    auto* display = juceDisplay();
    const auto handle = desktopWindowOf(window);
    if (display == nullptr || handle == 0)
        return {};
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return atomListOf(display, handle, XInternAtom(display, property, False));
}
} // namespace VX::UI
