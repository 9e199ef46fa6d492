#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A label with style access that shows a value; the look and feel lets its editor show the text in place,
// without a frame or a filled background.
class VxValueLabel : public juce::Label, public VxUIComponent
{
public:
    VxValueLabel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxValueLabel)
};
} // namespace VX::UI
