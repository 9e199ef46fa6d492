/*
 * Draws a slide switch by hand: a black-edged track, a round thumb over it and, with the keyboard
 * focus, a mark around both. Clicking flips the toggle state in juce::Button, and paintButton
 * reads that state for the track colour and the thumb's side.
 */
#include "UserInterface/Controls/VxSwitchButton.h"

#include "UserInterface/Appearance/VxLookAndFeel.h"

#include <algorithm>

namespace VX::UI
{
VxSwitchButton::VxSwitchButton() : juce::Button("Switch")
{
    setClickingTogglesState(true);
}

void VxSwitchButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const bool on = getToggleState();
    const auto trackY = (height - 11.0f) / 2.0f;
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(0.0f, trackY, width, 11.0f, 5.5f);
    g.setColour(m_style->getColour(on ? Style::VxColourId::Accent : Style::VxColourId::Neutral));
    g.fillRoundedRectangle(1.0f, trackY + 1.0f, std::max(width - 2.0f, 0.0f), 9.0f, 4.5f);

    // The thumb is 14 wide, so at a width of 40 it starts at 26 when on and ends flush with the
    // right edge.
    const auto thumbX = on ? width - 14.0f : 0.0f;
    const auto thumbY = (height - 14.0f) / 2.0f;
    g.setColour(m_style->getColour(Style::VxColourId::FrameDark));
    g.fillEllipse(thumbX, thumbY, 14.0f, 14.0f);
    g.setColour(m_style->getColour(Style::VxColourId::FrameFill));
    g.fillEllipse(thumbX + 1.0f, thumbY + 1.0f, 12.0f, 12.0f);
    if (hasKeyboardFocus(false))
    {
        const auto around = juce::Rectangle<float>(width, 16.0f).withCentre(getLocalBounds().toFloat().getCentre());
        VxLookAndFeel::drawFocusMark(g, *m_style, around, 8.0f);
    }
}
} // namespace VX::UI
