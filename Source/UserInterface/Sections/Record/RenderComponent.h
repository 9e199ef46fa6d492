#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Draws the cut side for the record section. Draws nothing yet.
class RenderComponent : public juce::Component
{
public:
    RenderComponent();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RenderComponent)
};
} // namespace VX::UI
