#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The list of sides and tracks of the project. Shows nothing yet.
class VxTracksSection : public juce::Component, public VxUIComponent
{
public:
    VxTracksSection();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTracksSection)
};
} // namespace VX::UI
