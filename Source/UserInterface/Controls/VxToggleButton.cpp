/*
 * Draws a check box and places its text in a child label. juce::Button keeps the toggle state;
 * boxSize and indent take the geometry from the style for both resized and paintButton, so that
 * box and text stay apart. The text and font setters leave the button's size as it is.
 */
#include "UserInterface/Controls/VxToggleButton.h"

#include "UserInterface/Appearance/VxLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace VX::UI
{
VxToggleButton::VxToggleButton(const juce::String& text) : juce::Button(text)
{
    setClickingTogglesState(true);
    m_label.setText(text, juce::dontSendNotification);
    m_label.setFont(m_style->getFont(Style::VxFontId::Body));
    m_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Text));
    m_label.setMinimumHorizontalScale(1.0f);
    // No border, so that the text width measured in resized is all the label needs.
    m_label.setBorderSize({});
    m_label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(m_label);
}

void VxToggleButton::setLabelText(const juce::String& text)
{
    m_label.setText(text, juce::dontSendNotification);
    setTitle(text);
}

void VxToggleButton::setLabelFont(const juce::Font& font)
{
    m_label.setFont(font);
}

float VxToggleButton::boxSize() const
{
    return m_style->getDimension(Style::VxDimensionId::ToggleSize);
}

int VxToggleButton::indent() const
{
    return juce::roundToInt(boxSize() + m_style->getDimension(Style::VxDimensionId::Spacing));
}

void VxToggleButton::resized()
{
    // With an indent of 20 and a width of 100, the label starts at 25 and is 70 wide, which leaves
    // 5 at the right for the focus mark.
    if (getWidth() > 0)
    {
        m_label.setBounds(markRoom + indent(), 0, std::max(0, getWidth() - indent() - 2 * markRoom), getHeight());
        return;
    }
    const auto font = m_label.getFont();
    const auto labelWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(m_label.getText())));
    m_label.setBounds(markRoom + indent(), 0, labelWidth, static_cast<int>(std::ceil(font.getHeight())));
    // Calls resized again with the new width, which then gives the label the same width and the
    // button's full height.
    setSize(labelWidth + indent() + 2 * markRoom, getHeight());
}

void VxToggleButton::mouseUp(const juce::MouseEvent& event)
{
    // The base goes first: it takes the release for a click only while the state is still down.
    juce::Button::mouseUp(event);
    setState(buttonOver);
}

void VxToggleButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto box = boxSize();
    const auto top = (static_cast<float>(getHeight()) - box) / 2.0f;
    const auto side = std::max(box - 2.0f, 0.0f);
    const auto left = static_cast<float>(markRoom);
    g.setColour(m_style->getColour(isEnabled() ? Style::VxColourId::Accent : Style::VxColourId::Neutral));
    g.drawRect(juce::Rectangle<float>(left + 1.0f, top + 1.0f, side, side), 1.0f);
    if (getToggleState())
        g.fillEllipse(
            juce::Rectangle<float>(box / 2.0f, box / 2.0f).withCentre({left + box / 2.0f, top + box / 2.0f}));
    if (hasKeyboardFocus(true))
        VxLookAndFeel::drawFocusMark(g, *m_style, getLocalBounds().toFloat(), 3.0f);
}
} // namespace VX::UI
