#include "UserInterface/ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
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
        colour = 0xff000000u | static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xffffffu);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return colour;
}

std::vector<std::string> windowManagerStates(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    std::vector<std::string> names;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr)
    {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long index = 0; index < count; ++index)
            if (char* name = XGetAtomName(display, atoms[index]))
            {
                names.emplace_back(name);
                XFree(name);
            }
    }
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(display);
    return names;
}
} // namespace Quorvin::Test
