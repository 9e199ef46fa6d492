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

VxXlibActivityWatch::VxXlibActivityWatch(void* display, void (*notify)())
    : m_display(display)
{
    auto* xDisplay = static_cast<Display*>(display);
    activityNotification.store(notify);
    for (int type = firstEventType; type < eventTypeCount; ++type)
        previousWireToEvent[static_cast<std::size_t>(type)] = XESetWireToEvent(xDisplay, type, convertAndNotify);
    previousAfterFunction = XSetAfterFunction(xDisplay, notifyAfterRequest);
}

VxXlibActivityWatch::~VxXlibActivityWatch()
{
    auto* xDisplay = static_cast<Display*>(m_display);
    // An extension that set its own converter or after function meanwhile keeps it.
    const auto replaced = XSetAfterFunction(xDisplay, previousAfterFunction);
    if (replaced != notifyAfterRequest)
        XSetAfterFunction(xDisplay, replaced);
    for (int type = firstEventType; type < eventTypeCount; ++type)
    {
        const auto current = XESetWireToEvent(xDisplay, type, previousWireToEvent[static_cast<std::size_t>(type)]);
        if (current != convertAndNotify)
            XESetWireToEvent(xDisplay, type, current);
    }
    activityNotification.store(nullptr);
}
} // namespace VX::Main
