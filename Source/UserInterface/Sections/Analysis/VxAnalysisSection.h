#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The issue list of the analysed groove. Shows nothing yet.
class VxAnalysisSection : public juce::Component, public VxUIComponent
{
public:
    VxAnalysisSection();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAnalysisSection)
};
} // namespace VX::UI
