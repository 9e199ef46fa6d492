#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The scope section's view of the groove. Draws nothing yet.
class VxScopeGLComponent : public juce::Component
{
public:
    VxScopeGLComponent();

    // Redraws for the project state flags given.
    void update(int projectStateFlags);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxScopeGLComponent)
};
} // namespace VX::UI
