/*
 * Asks the X server about windows (stacking order, states, types, owner, active one) and sends a
 * window a close request, with windows given and returned as decimal ids in text. Every query
 * opens its own display connection and closes it again, so no connection or state is shared
 * between calls. Property queries go through propertyValues; both order checks compare the places
 * that placeIn finds in a bottom-first list. An empty id, a display that does not open and a
 * missing property all end in false or an empty result.
 */
#include "Source/Main/WindowStacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace Quorvin::Test::Run
{
namespace
{
// The values of a property of the type on the window; none when it has none.
std::vector<unsigned long> propertyValues(Display* display, Window window, const char* property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length of 4096 counts 32-bit units, so at most 4,096 values are read and a longer list
    // is cut there. A property of another type counts as absent.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False, type, &actualType,
                           &format, &count, &remaining, &data)
            == Success
        && actualType == type && format == 32 && data != nullptr)
    {
        // Xlib delivers format-32 data as an array of C longs, also where a long has 64 bits;
        // reading it as 32-bit integers would split the values.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    // Freed outside the branch above, since Xlib can hand out a buffer even when the type or
    // format does not match.
    if (data != nullptr)
        XFree(data);
    return values;
}

std::vector<unsigned long> rootPropertyValues(const char* property, Atom type)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    auto values = propertyValues(display, DefaultRootWindow(display), property, type);
    XCloseDisplay(display);
    return values;
}

long placeIn(const std::vector<unsigned long>& order, const std::string& window)
{
    // std::stoul throws on text that is no number, the empty string included, so callers test for
    // empty ids first.
    const auto id = std::stoul(window);
    for (std::size_t index = 0; index < order.size(); ++index)
        if (order[index] == id)
            return static_cast<long>(index);
    // Callers must test for -1 before comparing: a listed window at place 3 would otherwise count
    // as above one that is not listed.
    return -1L;
}
} // namespace

bool isStackedAbove(const std::string& upper, const std::string& lower)
{
    if (upper.empty() || lower.empty())
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> order;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
    {
        // Bottom first.
        order.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
    }
    XCloseDisplay(display);
    const long upperPlace = placeIn(order, upper);
    const long lowerPlace = placeIn(order, lower);
    return upperPlace >= 0 && lowerPlace >= 0 && upperPlace > lowerPlace;
}

bool isManagedAbove(const std::string& upper, const std::string& lower)
{
    if (upper.empty() || lower.empty())
        return false;
    // Bottom first.
    const auto order = rootPropertyValues("_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    const long upperPlace = placeIn(order, upper);
    const long lowerPlace = placeIn(order, lower);
    return upperPlace >= 0 && lowerPlace >= 0 && upperPlace > lowerPlace;
}

namespace
{
bool holdsAtom(const std::string& window, const char* property, const std::string& atom)
{
    if (window.empty())
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const auto held = propertyValues(display, static_cast<Window>(std::stoul(window)), property, XA_ATOM);
    // With False the atom is created if the server lacks it, so an unknown name matches nothing
    // instead of failing. It needs the connection, hence the close comes after it.
    const auto wanted = XInternAtom(display, atom.c_str(), False);
    XCloseDisplay(display);
    for (const auto value : held)
        if (value == wanted)
            return true;
    return false;
}
} // namespace

bool holdsWindowState(const std::string& window, const std::string& state)
{
    return holdsAtom(window, "_NET_WM_STATE", state);
}

bool holdsWindowType(const std::string& window, const std::string& type)
{
    return holdsAtom(window, "_NET_WM_WINDOW_TYPE", type);
}

std::string ownerOf(const std::string& window)
{
    if (window.empty())
        return {};
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const auto owner = propertyValues(display, static_cast<Window>(std::stoul(window)), "WM_TRANSIENT_FOR", XA_WINDOW);
    XCloseDisplay(display);
    // An absent property and one holding None both mean no owner.
    return owner.empty() || owner.front() == None ? std::string() : std::to_string(owner.front());
}

std::string activeWindow()
{
    const auto active = rootPropertyValues("_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() || active.front() == None ? std::string() : std::to_string(active.front());
}

bool askToClose(const std::string& window)
{
    if (window.empty())
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::stoul(window));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. The result
    // only says that the request was formed, not that the window closed.
    const bool sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
    // Closing the connection also flushes the queued event to the server; without a flush it might
    // never leave.
    XCloseDisplay(display);
    return sent;
}
} // namespace Quorvin::Test::Run
