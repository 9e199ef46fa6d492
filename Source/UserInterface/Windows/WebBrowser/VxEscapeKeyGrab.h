#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VX::UI
{
// Escape for a window in which a view of another process (a web page's) can hold the keyboard focus: keys typed
// there go to that process, never to JUCE. The key is grabbed from the X server on the window through a
// connection of its own, so that it comes here whichever part of the window has the focus; the callback runs on
// the message thread. Without an X server, or while another client holds the grab, it does nothing.
class VxEscapeKeyGrab
{
public:
    VxEscapeKeyGrab(juce::ComponentPeer& window, std::function<void()> onEscape);
    ~VxEscapeKeyGrab();
    VxEscapeKeyGrab(const VxEscapeKeyGrab&) = delete;
    VxEscapeKeyGrab& operator=(const VxEscapeKeyGrab&) = delete;

    bool isGrabbing() const { return m_grab != nullptr; }
    // The window grabbed on.
    void* getWindow() const { return m_window; }

private:
    struct Grab;
    std::shared_ptr<Grab> m_grab;
    void* m_window = nullptr;
};
} // namespace VX::UI
