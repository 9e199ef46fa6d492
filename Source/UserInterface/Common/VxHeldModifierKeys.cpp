// Compiled on its own (not batched): JUCE's X window system header brings Xlib's macros (None, Status, Bool).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "UserInterface/Common/VxHeldModifierKeys.h"

namespace VX::UI
{
VxHeldModifierKeys::VxHeldModifierKeys()
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

VxHeldModifierKeys::~VxHeldModifierKeys()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void VxHeldModifierKeys::globalFocusChanged(juce::Component*)
{
    readFromDisplay();
}

void VxHeldModifierKeys::readFromDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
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
} // namespace VX::UI
