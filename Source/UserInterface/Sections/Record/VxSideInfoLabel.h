#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The label in the middle of the record picture. Shows nothing yet.
class VxSideInfoLabel : public juce::Component, public VxUIComponent
{
public:
    VxSideInfoLabel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxSideInfoLabel)
};
} // namespace VX::UI
