#pragma once

// Only for sources compiled on their own (not batched): JUCE's X window system header brings Xlib's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// JUCE makes its Xlib calls through the function pointers of its X11Symbols table, which it fills when it opens its
// display. A hook puts a function of ours in the place of one of them, to see what JUCE does (the windows it maps,
// the events it reads); ours hands on to the function it replaced. The hook is in place while at least one object
// of its kind lives, from the first one made while JUCE's display is open, until the last one ends. Message thread only.
template <typename Function, Function juce::X11Symbols::*member>
class VxXlibCallHook
{
public:
    explicit VxXlibCallHook(Function hook)
    {
        ++s_users;
        if (s_symbols != nullptr)
            return;
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* symbols = juce::X11Symbols::getInstanceWithoutCreating();
        if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr || symbols == nullptr)
            return;
        s_symbols = symbols;
        s_hook = hook;
        s_replaced = symbols->*member;
        symbols->*member = hook;
    }

    ~VxXlibCallHook()
    {
        if (--s_users > 0 || s_symbols == nullptr)
            return;
        // JUCE may have ended its display, and with it the table, meanwhile.
        if (s_symbols == juce::X11Symbols::getInstanceWithoutCreating() && s_symbols->*member == s_hook)
            s_symbols->*member = s_replaced;
        s_symbols = nullptr;
    }

    VxXlibCallHook(const VxXlibCallHook&) = delete;
    VxXlibCallHook& operator=(const VxXlibCallHook&) = delete;

    // The function the hook hands on to.
    static Function replaced() { return s_replaced; }

private:
    static inline int s_users = 0;
    static inline juce::X11Symbols* s_symbols = nullptr;
    static inline Function s_hook = nullptr;
    static inline Function s_replaced = nullptr;
};
} // namespace VX::UI
