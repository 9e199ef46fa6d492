/*
 * Keeps a tick box stretched over one list row and passes its state, with the row number, to
 * whoever set m_on_toggle.
 */
#include "UserInterface/Windows/TestDialog/OptionListBoxItem.h"

#include <algorithm>

namespace VX::UI
{
OptionListBoxItem::OptionListBoxItem(const juce::String& text, int row, bool ticked) : m_row(row), m_button(text)
{
    m_button.setTitle(text);
    m_button.setToggleState(ticked, juce::dontSendNotification);
    m_button.onClick = [this] {
        if (m_on_toggle)
            m_on_toggle(m_row, m_button.getToggleState());
    };
    addAndMakeVisible(m_button);
}

// setToggleState is silent here, so the callback is called by hand; a notifying call would also
// run onClick and report the same change twice.
void OptionListBoxItem::setSelected(bool ticked)
{
    m_button.setToggleState(ticked, juce::dontSendNotification);
    if (m_on_toggle)
        m_on_toggle(m_row, m_button.getToggleState());
}

void OptionListBoxItem::paint(juce::Graphics& g)
{
    const auto area = getBoundsInParent();
    g.fillRect(area.getX() + 2, area.getY() + 2, std::max(area.getWidth() - 4, 0), std::max(area.getHeight() - 4, 0));
}

void OptionListBoxItem::resized()
{
    m_button.setBounds(0, 0, getWidth(), getHeight());
}
} // namespace VX::UI
