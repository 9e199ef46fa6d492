/*
 * Shows one parameter as a row of three overlaid labels, all styled in the constructor. The name
 * covers the whole row, and the value and unit are added after it, so they are drawn on top of it.
 * A new value text or unit width is stored first and then passes through resized(), which works
 * out all the bounds again.
 */
#include "UserInterface/Controls/VxParameterLabel.h"

namespace VX::UI
{
VxParameterLabel::VxParameterLabel()
{
    m_name_label.setFont(m_style->getFont(Style::VxFontId::Small));
    m_value_label.setFont(m_style->getFont(Style::VxFontId::Label));
    m_value_label.setJustificationType(juce::Justification::right);
    m_value_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
    m_value_label.setBorderSize({});
    m_value_label.setText("--", juce::dontSendNotification);
    m_unit_label.setFont(m_style->getFont(Style::VxFontId::Label));
    m_unit_label.setJustificationType(juce::Justification::left);
    m_unit_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::TextBright));
    m_unit_label.setBorderSize({});
    addAndMakeVisible(m_name_label);
    addAndMakeVisible(m_value_label);
    addAndMakeVisible(m_unit_label);
}

void VxParameterLabel::setValueText(const juce::String& text)
{
    m_value_label.setText(text, juce::dontSendNotification);
    resized();
}

void VxParameterLabel::setUnitLabelWidth(int width)
{
    m_unit_label_width = width;
    resized();
}

void VxParameterLabel::resized()
{
    const auto unitWidth = m_unit_label_width > 0
                               ? m_unit_label_width
                               : juce::roundToInt(m_style->getDimension(Style::VxDimensionId::ValueLabelHeight));
    const auto gap = juce::roundToInt(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    m_name_label.setBounds(getLocalBounds());
    m_unit_label.setBounds(getWidth() - unitWidth, 0, unitWidth, getHeight());
    // The value takes all the room left of the unit, so its left edge comes out at 0. With a width
    // of 200, a unit of 30 and a gap of 5, it is 165 wide and starts at 170 - 5 - 165 = 0. Long
    // values can therefore run over the name.
    const auto valueWidth = getWidth() - gap - unitWidth;
    m_value_label.setBounds(m_unit_label.getX() - gap - valueWidth, 0, valueWidth, getHeight());
}
} // namespace VX::UI
