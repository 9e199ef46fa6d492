/*
 * Ties a knob and a typed number to one item, converting between the item's type and the unit
 * shown. Both input paths turn a number into a stored value first and then read the shown value
 * back from it, so the text reflects what the item was given. The bounds are kept in the shown
 * unit and fixed at construction.
 */
#pragma once

#include "UserInterface/Controls/VxControlValue.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"

#include <type_traits>

namespace VX::UI
{
// A knob over a ranged number item; the value is shown as U (the item's own type, or another unit of the
// same dimension). Dragging changes the item silently, the end of a gesture and a typed number write it
// with notification.
template <typename Item, typename U = typename Item::ValueType>
class VxRotaryControl : public VxRotaryControlBase
{
    using T = typename Item::ValueType;
    using Shown = VxControlValue<U>;

public:
    VxRotaryControl(Item& item, int decimalPlaces, int valueLabelWidth, int unitLabelWidth)
        : VxRotaryControlBase(item.getItemId(), decimalPlaces, valueLabelWidth, unitLabelWidth, Shown::unitKey()),
          m_item(item),
          m_minimum(shown(item.getMinimum())),
          m_maximum(shown(item.getMaximum()))
    {
        getKnob().setSteps(0);
        getKnob().setDefaultValue(knobPositionBetween(shown(item.getDefaultValue()), m_minimum, m_maximum));
        m_value = shown(item.get());
        // The knob's setValue does not run the change callback, so setting up the control writes
        // nothing to the item.
        getKnob().setValue(knobPositionBetween(m_value, m_minimum, m_maximum));
        showValue(m_value);
    }

protected:
    double knobMoved(double position, bool final) override
    {
        // Linear mapping from position to value: with bounds -60 and 0, position 0.75 gives -60 +
        // 60 * 0.75 = -15.
        const auto value = stored(m_minimum + (m_maximum - m_minimum) * position);
        m_value = shown(value);
        showValue(m_value);
        if (final)
            writeTagged([this, &value] { m_item.set(value, notifyFlags, setterOrigin); });
        else
            m_item.set(value, silentFlags, setterOrigin);
        notifyControlValueChanged(this);
        return position;
    }

    void numberEntered(double number) override
    {
        // Only a number the item rejects is pulled to the nearer bound: with bounds 0 and 100, 150
        // becomes 100. A rejected number that lies between the bounds is passed on to the item
        // unchanged.
        if (!m_item.isValid(stored(number)))
        {
            if (number < m_minimum)
                number = m_minimum;
            else if (number > m_maximum)
                number = m_maximum;
        }
        const auto value = stored(number);
        writeTagged([this, &value] { m_item.set(value, notifyFlags, setterOrigin); });
        // The caller, valueTextEdited(), writes the label from m_value afterwards, so it must be
        // set here.
        m_value = shown(value);
        getKnob().setValue(knobPositionBetween(m_value, m_minimum, m_maximum));
    }

private:
    static double shown(const T& value)
    {
        if constexpr (std::is_same_v<T, U>)
            return Shown::toDouble(value);
        else
            return Shown::toDouble(U(value));
    }

    static T stored(double value)
    {
        if constexpr (std::is_same_v<T, U>)
            return Shown::fromDouble(value);
        else
            return T(Shown::fromDouble(value));
    }

    Item& m_item;
    double m_minimum;
    double m_maximum;
};
} // namespace VX::UI
