/*
 * Maps the values of an item's pool to knob positions from 0 to 1 and back. A drag arrives in
 * knobMoved, which rounds the position to a pool index and writes that value to the item; a typed
 * number arrives in numberEntered, which writes it and then moves the knob to match. Both keep the
 * shown number in m_value, converted from the item's type T by way of the display type U. The item
 * is held by reference and must outlive the control.
 */
#pragma once

#include "Typewrapper/TolerantEquality.h"
#include "UserInterface/Controls/VxControlValue.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace VX::UI
{
// A knob with one detent per value of a pool item; typed numbers are taken when the pool holds them and
// otherwise replaced by the nearest pool value.
template <typename Item, typename U = typename Item::ValueType>
class VxSteppedRotaryControl : public VxRotaryControlBase
{
    using T = typename Item::ValueType;
    using Shown = VxControlValue<U>;

public:
    VxSteppedRotaryControl(Item& item, int decimalPlaces, int valueLabelWidth, int unitLabelWidth)
        : VxRotaryControlBase(item.getItemId(), decimalPlaces, valueLabelWidth, unitLabelWidth, Shown::unitKey()),
          m_item(item)
    {
        const auto& pool = m_item.getPool();
        getKnob().setSteps(static_cast<int>(pool.size()));
        // A default that the pool lacks gives index -1, which positionOfIndex turns into position
        // 0.
        getKnob().setDefaultValue(positionOfIndex(indexOf(m_item.getDefaultValue())));
        m_value = shown(m_item.get());
        getKnob().setValue(positionOfIndex(m_item.indexOfCurrentValue()));
        showValue(m_value);
    }

protected:
    double knobMoved(double position, bool final) override
    {
        const auto& pool = m_item.getPool();
        if (pool.empty())
            return position;
        const auto last = static_cast<int>(pool.size()) - 1;
        // With five values last is 4, so position 0.6 gives 2.4 and rounds to index 2; the clamp
        // keeps a position outside 0 to 1 within the pool.
        const auto index = std::clamp(static_cast<int>(std::lround(last * position)), 0, last);
        const auto value = pool[static_cast<std::size_t>(index)];
        m_value = shown(value);
        showValue(m_value);
        // While the drag goes on, the item is written with the silent flags; the tagged write with
        // the notifying flags is kept for the final move.
        if (final)
            writeTagged([this, &value] { m_item.set(value, notifyFlags, setterOrigin); });
        else
            m_item.set(value, silentFlags, setterOrigin);
        notifyControlValueChanged(this);
        return position;
    }

    void numberEntered(double number) override
    {
        auto value = stored(number);
        if (!m_item.isValid(value))
            value = nearestPoolValue(number);
        writeTagged([this, &value] { m_item.set(value, notifyFlags, setterOrigin); });
        m_value = shown(value);
        getKnob().setValue(positionOfIndex(m_item.indexOfCurrentValue()));
    }

private:
    // The pool value closest to the number, the earlier one of two equally close; 0 for an empty pool.
    T nearestPoolValue(double number) const
    {
        const auto& pool = m_item.getPool();
        if (pool.empty())
            return stored(0.0);
        // Distances are taken in the shown unit, the one the number was typed in, not in the
        // stored one.
        const auto distance = [this, number](const T& value) { return std::abs(shown(value) - number); };
        return *std::min_element(pool.begin(), pool.end(),
                                 [&distance](const T& a, const T& b) { return distance(a) < distance(b); });
    }

    int indexOf(const T& value) const
    {
        const auto& pool = m_item.getPool();
        const auto found = std::find_if(pool.begin(), pool.end(), [&value](const T& element) {
            return Ostrel::Typewrapper::valuesEqual(element, value);
        });
        return found == pool.end() ? -1 : static_cast<int>(found - pool.begin());
    }

    // A pool of fewer than two values has the one position 0.
    double positionOfIndex(int index) const
    {
        const auto intervals = static_cast<int>(m_item.getPool().size()) - 1;
        if (intervals < 1 || index < 0)
            return 0.0;
        // Inverse of the rounding in knobMoved: index 3 of five values gives 3 / 4 = 0.75, and 4 *
        // 0.75 leads back to 3.
        return std::clamp(static_cast<double>(index) / intervals, 0.0, 1.0);
    }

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
};
} // namespace VX::UI
