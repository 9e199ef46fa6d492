/*
 * Paints one segment according to its place in the row: a middle one has four small corners, while
 * the outer ones have larger corners on their outward side. Toggle state, enabled state and
 * keyboard focus change the colours and the focus mark.
 */
#include "UserInterface/Controls/VxSegmentedButton.h"

#include "UserInterface/Appearance/VxLookAndFeel.h"

#include <algorithm>

namespace VX::UI
{
VxSegmentedButton::VxSegmentedButton(const juce::String& text, int position)
    : juce::Button(text), m_position(position)
{
}

void VxSegmentedButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const bool first = m_position == First;
    // At a width of 60 the first segment is drawn from 1 to 60.5, the others from 0.5 to 59.5, so
    // the first keeps a full pixel free at its outer edge.
    const auto drawWidth = first ? std::max(width - 2.0f, 0.0f) + 1.5f : std::max(width - 1.0f, 0.0f);
    const auto x = first ? 1.0f : 0.5f;
    const auto drawHeight = std::max(height - 2.0f, 0.0f);
    const auto twoThirds = 2.0f * drawWidth / 3.0f;
    const auto third = drawWidth / 3.0f;
    const bool on = getToggleState();

    g.setColour(m_style->getColour(on ? Style::VxColourId::Grey30 : Style::VxColourId::FrameFill));
    if (m_position == Middle)
    {
        g.fillRoundedRectangle(x, 1.0f, drawWidth, drawHeight, 1.0f);
    }
    else
    {
        const auto leftRadius = first ? 3.0f : 1.0f;
        const auto rightRadius = first ? 1.0f : 3.0f;
        // Two overlapping rectangles give the ends different radii, and a plain strip hides their
        // inner corners. For a last segment with a drawn width of 60 they cover 0.5 to 40.5 and 20
        // to 60, and the strip runs from 18.5 to 42.5.
        g.fillRoundedRectangle(x, 1.0f, twoThirds, drawHeight, leftRadius);
        g.fillRoundedRectangle(drawWidth - twoThirds, 1.0f, twoThirds, drawHeight, rightRadius);
        g.fillRect(x + third - 2.0f, 2.0f, third + 4.0f, drawHeight - 2.0f);
    }

    if (!isEnabled())
        g.setColour(m_style->getColour(Style::VxColourId::Neutral));
    else
        g.setColour(m_style->getColour(Style::VxColourId::Accent).withMultipliedBrightness(on ? 1.1f : 0.9f));
    g.setFont(m_style->getFont(Style::VxFontId::Body));
    g.drawText(getButtonText(), juce::Rectangle<float>(x, 1.0f, drawWidth, drawHeight), juce::Justification::centred,
               true);
    if (hasKeyboardFocus(false))
        VxLookAndFeel::drawFocusMark(g, *m_style, juce::Rectangle<float>(x, 1.0f, drawWidth, drawHeight), 1.0f);
}
} // namespace VX::UI
