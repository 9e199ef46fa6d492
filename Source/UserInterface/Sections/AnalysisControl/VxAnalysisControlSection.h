#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The strip of analysis buttons below the issue list. Shows nothing yet.
class VxAnalysisControlSection : public juce::Component, public VxUIComponent
{
public:
    VxAnalysisControlSection();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAnalysisControlSection)
};
} // namespace VX::UI
