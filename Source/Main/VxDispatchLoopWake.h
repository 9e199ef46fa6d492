#pragma once

#include <memory>

namespace VX::Main
{
class VxXlibActivityWatch;

// Wakes JUCE's dispatch loop where it would otherwise sleep with work waiting for the message thread. The loop
// sleeps until one of its descriptors can be read, and that misses two kinds of work:
// - X events that a call outside JUCE's X handler (a paint, a query of the pointer, a render thread's swap) read
//   from the connection into Xlib's queue: the connection then shows nothing new and they wait for the next
//   input. Each Xlib call wakes the loop, which hands events that Xlib holds to JUCE's X handler.
// - The quit: the loop looks at it only after a pass in which it dispatched something. From the quit on, every
//   pass finds the wake-up ready, so the loop comes back to its quit check.
// Made and ended on the message thread while the main window exists.
class VxDispatchLoopWake
{
public:
    VxDispatchLoopWake();
    ~VxDispatchLoopWake();
    VxDispatchLoopWake(const VxDispatchLoopWake&) = delete;
    VxDispatchLoopWake& operator=(const VxDispatchLoopWake&) = delete;

    // Asks JUCE to end its dispatch loop and keeps the loop awake until it has ended. Any thread.
    static void endDispatchLoop();

private:
    void onWake();
    void dispatchEventsXlibHolds();

    int m_descriptor = -1;
    // JUCE's X display (a Display*), kept opaque so that the X headers stay in the source file.
    void* m_display = nullptr;
    std::unique_ptr<VxXlibActivityWatch> m_xlib_activity;
};
} // namespace VX::Main
