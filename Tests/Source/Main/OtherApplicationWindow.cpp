/*
 * Opens an X connection of its own, maps one window on it and holds both until destruction; a null
 * connection handle marks a failed open, which the destructor and id() test first.
 */
#include "Source/Main/OtherApplicationWindow.h"

#include <X11/Xlib.h>

namespace Quorvin::Test::Run
{
OtherApplicationWindow::OtherApplicationWindow(const std::string& name)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    m_display = display;
    const Window root = DefaultRootWindow(display);
    m_window = XCreateSimpleWindow(display, root, 40, 40, 400, 300, 0, 0, WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, m_window, name.c_str());
    XMapWindow(display, m_window);
    // Xlib buffers requests, so the sync sends them and waits until the server has processed them.
    XSync(display, False);
}

OtherApplicationWindow::~OtherApplicationWindow()
{
    if (m_display == nullptr)
        return;
    auto* display = static_cast<Display*>(m_display);
    XDestroyWindow(display, m_window);
    XCloseDisplay(display);
}

std::string OtherApplicationWindow::id() const
{
    return m_display != nullptr ? std::to_string(m_window) : std::string();
}
} // namespace Quorvin::Test::Run
