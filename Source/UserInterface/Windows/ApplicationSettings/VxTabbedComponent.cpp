/*
 * Replaces the background and outline painting of juce::TabbedComponent with a single line.
 */
#include "UserInterface/Windows/ApplicationSettings/VxTabbedComponent.h"

#include "UserInterface/Appearance/VxIStyle.h"

#include <algorithm>

namespace VX::UI
{
VxTabbedComponent::VxTabbedComponent()
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
}

void VxTabbedComponent::paint(juce::Graphics& g)
{
    g.setColour(m_style->getColour(Style::VxColourId::Neutral));
    // Clamped so the line never starts below the component's bottom edge.
    const int y = std::min(getHeight(), getTabBarDepth());
    g.fillRect(10, y, std::max(0, getWidth() - 20), 2);
}
} // namespace VX::UI
