#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The status line at the bottom of the main window. Shows nothing yet.
class VxStatusSection : public juce::Component, public VxUIComponent
{
public:
    VxStatusSection();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxStatusSection)
};
} // namespace VX::UI
