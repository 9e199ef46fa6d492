/*
 * Reports a gained keyboard focus through m_on_focus and does nothing while that callback is
 * empty.
 */
#include "UserInterface/Windows/TestDialog/OptionlistToggleButton.h"

namespace VX::UI
{
OptionlistToggleButton::OptionlistToggleButton(const juce::String& text) : juce::ToggleButton(text) {}

void OptionlistToggleButton::focusGained(juce::Component::FocusChangeType /*cause*/)
{
    if (m_on_focus)
        m_on_focus();
}
} // namespace VX::UI
