/*
 * Reads the X server's keymap over a display connection of its own and lets go of each key found
 * there by handing its name to xdotool's keyup.
 */
#include "Source/Main/HeldKeys.h"

#include "Support/XWindowTool.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace Quorvin::Test
{
std::vector<std::string> heldKeys()
{
    std::vector<std::string> names;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return names;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int code = 0; code < 256; ++code)
    {
        // One bit per keycode, eight to a byte: keycode 64 is bit 0 of byte 8.
        if ((static_cast<unsigned char>(keys[code / 8]) & (1u << (code % 8))) == 0)
            continue;
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
        const char* name = symbol == NoSymbol ? nullptr : XKeysymToString(symbol);
        names.emplace_back(name != nullptr ? name : "keycode " + std::to_string(code));
    }
    XCloseDisplay(display);
    return names;
}

void releaseHeldKeys()
{
    for (const auto& name : heldKeys())
        runTool({"xdotool", "keyup", name});
}
} // namespace Quorvin::Test
