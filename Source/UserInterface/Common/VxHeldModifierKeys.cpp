// Compiled on its own (not batched): JUCE's X window system header brings Xlib's macros (None, Status, Bool).
#include "UserInterface/Common/VxXlibCallHook.h"

#include "UserInterface/Common/VxHeldModifierKeys.h"

namespace VX::UI
{
namespace
{
using NextEventHook = VxXlibCallHook<juce::X11Symbols::XNextEvent, &juce::X11Symbols::xNextEvent>;

// Takes the held Shift, Ctrl and Alt from the X server into JUCE's record, keeping the mouse buttons.
void readHeldKeys(::Display* display)
{
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask))
            return;
    }
    int held = 0;
    if ((mask & ShiftMask) != 0)
        held |= juce::ModifierKeys::shiftModifier;
    if ((mask & ControlMask) != 0)
        held |= juce::ModifierKeys::ctrlModifier;
    if ((mask & Mod1Mask) != 0)
        held |= juce::ModifierKeys::altModifier;
    auto& current = juce::ModifierKeys::currentModifiers;
    current = current.withOnlyMouseButtons().withFlags(held);
}

::Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// JUCE reads its window events here, one at a time, and handles each before it reads the next: keys that came
// right behind the focus-in find the held keys read.
int nextEventReadingHeldKeys(::Display* display, XEvent* event)
{
    const int result = NextEventHook::replaced()(display, event);
    if (event->type == FocusIn && juce::MessageManager::existsAndIsCurrentThread())
        readHeldKeys(display);
    return result;
}
} // namespace

class VxHeldModifierKeys::FocusInWatch
{
private:
    NextEventHook m_hook{&nextEventReadingHeldKeys};
};

VxHeldModifierKeys::VxHeldModifierKeys()
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
    watchFocusIns();
}

VxHeldModifierKeys::~VxHeldModifierKeys()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void VxHeldModifierKeys::globalFocusChanged(juce::Component*)
{
    watchFocusIns();
    if (auto* display = juceDisplay())
        readHeldKeys(display);
}

void VxHeldModifierKeys::watchFocusIns()
{
    if (m_focus_in_watch == nullptr && juceDisplay() != nullptr)
        m_focus_in_watch = std::make_unique<FocusInWatch>();
}
} // namespace VX::UI
