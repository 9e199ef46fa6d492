#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Told by a control after the control wrote a user change into its item.
class VxControlChangeListener
{
public:
    virtual ~VxControlChangeListener() = default;
    // The control itself, as a component.
    virtual void controlValueChanged(juce::Component* control) = 0;
};
} // namespace VX::UI
