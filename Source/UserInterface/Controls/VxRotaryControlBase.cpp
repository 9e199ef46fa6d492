/*
 * Holds the widgets of a rotary control and routes their input to the subclass. Knob gestures go
 * to knobMoved, and edited text goes to numberEntered, which is expected to leave the accepted
 * value in m_value. The text is then rewritten from that value and listeners are told. The layout
 * runs from the right edge leftwards, each widget placed against the one before.
 */
#include "UserInterface/Controls/VxRotaryControlBase.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>

namespace VX::UI
{
double knobPositionBetween(double value, double minimum, double maximum)
{
    // Written as a negation so that a NaN bound also ends here, as does an empty or reversed
    // range, which would otherwise divide by zero or turn the scale around. With bounds -60 and 0,
    // the value -15 gives 45 / 60 = 0.75.
    if (!(maximum > minimum))
        return 0.0;
    return std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
}

VxRotaryControlBase::VxRotaryControlBase(Data::ItemId itemId, int decimalPlaces, int valueLabelWidth,
                                         int unitLabelWidth, const juce::String& unitKey)
    : VxBoundControl(itemId),
      m_decimal_places(decimalPlaces),
      m_value_label_width(valueLabelWidth),
      m_unit_label_width(unitLabelWidth)
{
    // The knob is a member, so the captured pointer lives as long as the callback. The virtual
    // call happens only on later gestures, when the subclass is fully built.
    m_knob.m_change_callback = [this](double position, bool final) { return knobMoved(position, final); };
    addAndMakeVisible(m_knob);

    m_value_label.setJustificationType(juce::Justification::centredRight);
    m_value_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Accent));
    m_value_label.setBorderSize({});
    // One click opens the editor, and losing the focus keeps the typed text instead of discarding
    // it.
    m_value_label.setEditable(true, false, false);
    m_value_label.onTextChange = ErrorHandling::VxTryCatchWrappedCallable([this] { valueTextEdited(); });
    addAndMakeVisible(m_value_label);

    m_unit_label.setJustificationType(juce::Justification::centredLeft);
    m_unit_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::TextBright));
    m_unit_label.setBorderSize({});
    m_unit_label.setText(Util::VxStringConverter::getUnitSymbol(unitKey), juce::dontSendNotification);
    addAndMakeVisible(m_unit_label);
}

void VxRotaryControlBase::setUnitText(const juce::String& text)
{
    m_unit_text = text;
    m_unit_label.setText(text, juce::dontSendNotification);
    resized();
}

// With no decimal places the value is rounded to a whole number: 12.345 shows as "12", and as
// "12.3" with one place. The text is set silently, so it does not come back through onTextChange
// as an edit.
void VxRotaryControlBase::showValue(double value)
{
    const auto text = m_decimal_places <= 0 ? juce::String(juce::roundToInt(value)) : juce::String(value, m_decimal_places);
    m_value_label.setText(text, juce::dontSendNotification);
}

void VxRotaryControlBase::valueTextEdited()
{
    // Text that does not begin with a number reads as 0. This call comes first because showValue
    // below needs the m_value it leaves behind, which may differ from what was typed.
    numberEntered(m_value_label.getText().getDoubleValue());
    m_knob.repaint();
    showValue(m_value);
    notifyControlValueChanged(this);
}

void VxRotaryControlBase::resized()
{
    const auto height = getHeight();
    // A width below 1 means the style's own measure is used, here and for the value label.
    const auto unitWidth = m_unit_label_width < 1
                               ? static_cast<int>(m_style->getDimension(Style::VxDimensionId::ValueLabelHeight))
                               : m_unit_label_width;
    m_unit_label.setSize(unitWidth, height);
    VxLayout::relative(this, m_unit_label, AlignTopEdge | AlignRightEdge, 0.0f, 0.0f);

    const auto valueWidth = m_value_label_width < 1
                                ? static_cast<int>(m_style->getDimension(Style::VxDimensionId::SwitchWidth))
                                : m_value_label_width;
    m_value_label.setSize(valueWidth, height);
    VxLayout::relative(m_unit_label, m_value_label, AttachLeft | AlignTopEdge,
                       m_style->getDimension(Style::VxDimensionId::SmallSpacing), 0.0f);

    const auto knobSide = static_cast<int>(m_style->getDimension(Style::VxDimensionId::ControlTitleHeight));
    m_knob.setSize(knobSide, knobSide);
    VxLayout::relative(m_value_label, m_knob, AttachLeft | CenterVertically, 0.0f, 0.0f);

    // The name gets whatever is left of the knob, so the knob must already be in place.
    m_name_label.setBounds(0, 0, m_knob.getX(), height);
}
} // namespace VX::UI
