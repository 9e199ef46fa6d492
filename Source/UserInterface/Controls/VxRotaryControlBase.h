#pragma once

#include "UserInterface/Controls/VxBoundControl.h"
#include "UserInterface/Controls/VxControlChangeNotifier.h"
#include "UserInterface/Controls/VxRotaryKnob.h"
#include "UserInterface/Controls/VxValueLabel.h"

namespace VX::UI
{
// The widgets, texts and layout the rotary controls share: a knob, an editable value text and a unit text.
// The item-typed subclasses map knob positions and typed numbers to item values.
class VxRotaryControlBase : public VxBoundControl, public VxControlChangeNotifier
{
public:
    void setUnitText(const juce::String& text);

    VxRotaryKnob& getKnob() { return m_knob; }
    VxValueLabel& getValueLabel() { return m_value_label; }
    const juce::Label& getUnitLabel() const { return m_unit_label; }
    double getCachedValue() const { return m_value; }

    void resized() override;

protected:
    VxRotaryControlBase(Data::ItemId itemId, int decimalPlaces, int valueLabelWidth, int unitLabelWidth,
                        const juce::String& unitKey);

    // The position's value, written silently while dragging and notified at the end; answers the position.
    virtual double knobMoved(double position, bool final) = 0;
    // The number read from an edited value text.
    virtual void numberEntered(double number) = 0;

    void showValue(double value);

    double m_value = 0.0;

private:
    void valueTextEdited();

    int m_decimal_places;
    int m_value_label_width;
    int m_unit_label_width;
    juce::String m_unit_text;
    VxRotaryKnob m_knob;
    VxValueLabel m_value_label;
    juce::Label m_unit_label;
};

// A position in [0, 1]: where the value lies between two bounds, 0 when the bounds leave no room.
double knobPositionBetween(double value, double minimum, double maximum);
} // namespace VX::UI
