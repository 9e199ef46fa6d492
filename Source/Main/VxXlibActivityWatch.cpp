// Compiled on its own (not batched): Xlib's internal header defines macros such as None, Status, Bool and Data.
#include "Main/VxXlibActivityWatch.h"

// The standard headers go first: Xlib's internal header defines macros that break them.
#include <array>
#include <atomic>
#include <cstddef>

#include <X11/Xlibint.h>

namespace VX::Main
{
namespace
{
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
using AfterFunction = int (*)(Display*);

// Types 0 and 1 are errors and replies; every other type up to the protocol's limit is an event.
constexpr int firstEventType = 2;
constexpr int eventTypeCount = 128;

std::array<WireToEvent, eventTypeCount> previousWireToEvent{};
AfterFunction previousAfterFunction = nullptr;
std::atomic<void (*)()> activityNotification{nullptr};

void notifyXlibActivity()
{
    if (auto* notify = activityNotification.load())
        notify();
}

Bool convertAndNotify(Display* display, XEvent* host, xEvent* wire)
{
    const auto convert = previousWireToEvent[static_cast<std::size_t>(wire->u.u.type & 0x7f)];
    const Bool queued = convert != nullptr ? convert(display, host, wire) : False;
    if (queued)
        notifyXlibActivity();
    return queued;
}

int notifyAfterRequest(Display* display)
{
    notifyXlibActivity();
    return previousAfterFunction != nullptr ? previousAfterFunction(display) : 0;
}
} // namespace

// Under the display's lock no other thread converts an event or ends a request, so none meets a hook whose
// predecessor is not yet in the table, or a table that is being restored.
VxXlibActivityWatch::VxXlibActivityWatch(void* display, void (*notify)())
    : m_display(display)
{
    auto* xDisplay = static_cast<Display*>(display);
    XLockDisplay(xDisplay);
    activityNotification.store(notify);
    for (int type = firstEventType; type < eventTypeCount; ++type)
        previousWireToEvent[static_cast<std::size_t>(type)] = xDisplay->event_vec[type];
    for (int type = firstEventType; type < eventTypeCount; ++type)
        XESetWireToEvent(xDisplay, type, convertAndNotify);
    previousAfterFunction = XSetAfterFunction(xDisplay, notifyAfterRequest);
    XUnlockDisplay(xDisplay);
}

VxXlibActivityWatch::~VxXlibActivityWatch()
{
    auto* xDisplay = static_cast<Display*>(m_display);
    XLockDisplay(xDisplay);
    // An extension that set its own converter or after function meanwhile keeps it.
    const auto replaced = XSetAfterFunction(xDisplay, previousAfterFunction);
    if (replaced != notifyAfterRequest)
        XSetAfterFunction(xDisplay, replaced);
    for (int type = firstEventType; type < eventTypeCount; ++type)
        if (xDisplay->event_vec[type] == convertAndNotify)
            XESetWireToEvent(xDisplay, type, previousWireToEvent[static_cast<std::size_t>(type)]);
    activityNotification.store(nullptr);
    XUnlockDisplay(xDisplay);
}
} // namespace VX::Main
