#include "Source/Main/WindowStacking.h"

#include <X11/Xlib.h>

#include <vector>

namespace Quorvin::Test::Run
{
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
    std::vector<Window> order;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
    {
        // Bottom first.
        order.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
    }
    XCloseDisplay(display);
    const auto place = [&order](const std::string& window) {
        const auto id = static_cast<Window>(std::stoul(window));
        for (std::size_t index = 0; index < order.size(); ++index)
            if (order[index] == id)
                return static_cast<long>(index);
        return -1L;
    };
    const long upperPlace = place(upper);
    const long lowerPlace = place(lower);
    return upperPlace >= 0 && lowerPlace >= 0 && upperPlace > lowerPlace;
}
} // namespace Quorvin::Test::Run
