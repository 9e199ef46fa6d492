#pragma once

namespace VX::Main
{
// Tells when Xlib may hold events of a display that its connection's descriptor no longer shows: after every
// request (reading a reply takes in the events that came with it) and whenever an event enters Xlib's queue, on
// whichever thread made the call. The notification runs inside Xlib, at times with the display locked: it must
// neither call Xlib nor block. One watch at a time; made and ended on the thread that owns the display.
class VxXlibActivityWatch
{
public:
    // The display is a Display*, kept opaque so that the X headers stay in the source file.
    VxXlibActivityWatch(void* display, void (*notify)());
    ~VxXlibActivityWatch();
    VxXlibActivityWatch(const VxXlibActivityWatch&) = delete;
    VxXlibActivityWatch& operator=(const VxXlibActivityWatch&) = delete;

private:
    void* m_display;
};
} // namespace VX::Main
