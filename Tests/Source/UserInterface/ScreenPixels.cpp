/*
 * Reads one pixel of the root window through a display connection that is opened and closed within
 * the call.
 */
#include "UserInterface/ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Quorvin::Test
{
std::optional<std::uint32_t> screenPixel(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::nullopt;
    std::optional<std::uint32_t> colour;
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap))
    {
        // Only the low 24 bits are kept and alpha is forced to opaque, so 0x00123456 becomes
        // 0xff123456.
        colour = 0xff000000u | static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xffffffu);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return colour;
}
} // namespace Quorvin::Test
