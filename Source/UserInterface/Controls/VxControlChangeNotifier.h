#pragma once

#include "UserInterface/Controls/VxControlChangeListener.h"

#include <juce_core/juce_core.h>

namespace VX::UI
{
// The listeners of a control, told in the order they were added. The listeners are not owned.
class VxControlChangeNotifier
{
public:
    void addListener(VxControlChangeListener* listener);
    void removeListener(VxControlChangeListener* listener);

protected:
    void notifyControlValueChanged(juce::Component* control);

private:
    juce::Array<VxControlChangeListener*> m_listeners;
};
} // namespace VX::UI
