#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A dialog page made of control groups. Controls read their items only when they are built, so a page shows
// changes made elsewhere by building its controls anew.
class VxControlSet : public juce::Component, public VxUIComponent
{
public:
    virtual void updateControls() = 0;
};
} // namespace VX::UI
