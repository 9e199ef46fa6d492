// Compiled on its own (not batched): JUCE's X window system header brings Xlib's macros (None, Status, Bool).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "Main/VxDispatchLoopWake.h"
#include "Main/VxXlibActivityWatch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace VX::Main
{
namespace
{
std::atomic<int> wakeDescriptor{-1};
// Set from the first wake-up after the loop last looked until it looks again: Xlib calls come by the thousand.
std::atomic<bool> wakePending{false};
std::atomic<bool> quitRequested{false};

// Any thread, also inside Xlib: it never blocks. It may find the descriptor of a wake that is going; a write to
// it then wakes nobody.
void signalWake()
{
    const int descriptor = wakeDescriptor.load();
    if (descriptor < 0 || wakePending.exchange(true))
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(descriptor, &one, sizeof(one));
}

// One for the process, never closed: a wake-up on another thread may have read the descriptor just before its
// wake withdrew it, and a closed number could have been given to another file before that wake-up writes.
int processWakeDescriptor()
{
    static const int descriptor = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return descriptor;
}
} // namespace

VxDispatchLoopWake::VxDispatchLoopWake()
{
    m_descriptor = processWakeDescriptor();
    if (m_descriptor < 0)
        return;
    // What a wake-up of an earlier wake left there.
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(m_descriptor, &count, sizeof(count));
    quitRequested.store(false);
    wakePending.store(false);
    wakeDescriptor.store(m_descriptor);
    juce::LinuxEventLoop::registerFdCallback(m_descriptor, [this](int) { onWake(); });
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        m_display = windowSystem->getDisplay();
    if (m_display != nullptr)
        m_xlib_activity = std::make_unique<VxXlibActivityWatch>(m_display, signalWake);
}

VxDispatchLoopWake::~VxDispatchLoopWake()
{
    if (m_descriptor < 0)
        return;
    m_xlib_activity.reset();
    wakeDescriptor.store(-1);
    juce::LinuxEventLoop::unregisterFdCallback(m_descriptor);
}

void VxDispatchLoopWake::endDispatchLoop()
{
    juce::JUCEApplicationBase::quit();
    quitRequested.store(true);
    wakePending.store(false);
    signalWake();
}

void VxDispatchLoopWake::onWake()
{
    // Read before the flag is cleared: a wake-up that comes in between finds the flag set, and what it stands
    // for is already in Xlib's hands when the queue is looked at below.
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(m_descriptor, &count, sizeof(count));
    wakePending.store(false);
    // From the quit on the wake-up stays ready, whichever thread asked for the quit and when.
    if (quitRequested.load())
        signalWake();
    dispatchEventsXlibHolds();
}

void VxDispatchLoopWake::dispatchEventsXlibHolds()
{
    if (m_display == nullptr)
        return;
    auto* display = static_cast<::Display*>(m_display);
    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Also takes in what the connection's client library read past a reply.
        queued = XEventsQueued(display, QueuedAfterReading);
    }
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(ConnectionNumber(display));
}
} // namespace VX::Main
