/*
 * Calls the registered listeners synchronously through plain pointers, so each must be removed
 * before it is destroyed.
 */
#include "UserInterface/Controls/VxControlChangeNotifier.h"

namespace VX::UI
{
void VxControlChangeNotifier::addListener(VxControlChangeListener* listener)
{
    // A listener added twice is told twice and needs two removals.
    m_listeners.add(listener);
}

void VxControlChangeNotifier::removeListener(VxControlChangeListener* listener)
{
    m_listeners.removeFirstMatchingValue(listener);
}

void VxControlChangeNotifier::notifyControlValueChanged(juce::Component* control)
{
    for (auto* listener : m_listeners)
        listener->controlValueChanged(control);
}
} // namespace VX::UI
