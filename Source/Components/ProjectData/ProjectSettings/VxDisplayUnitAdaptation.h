#pragma once

#include "Typewrapper/TolerantEquality.h"
#include "Typewrapper/TypewrapperTypes.h"

// How a length item of the settings follows a switch of the display units: it takes the range and default of
// the new unit system; a value that still equals its old default takes the new default (notified as a
// Setter change), a value the user chose keeps its number even outside the new range.
namespace VX::Data::DisplayUnitAdaptation
{
template <typename Item, typename Value>
void adaptItem(Item& item, const Value& minimum, const Value& maximum, const Value& newDefault)
{
    item.setRange(minimum, maximum);
    if (Ostrel::Typewrapper::valuesEqual(item.get(), item.getDefaultValue()))
        item.set(newDefault, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                 Ostrel::Typewrapper::ChangeOrigin::Setter);
    item.setDefaultValue(newDefault);
}

// The range and default of one item in the metric and the imperial system.
template <typename Value>
struct UnitTableRow
{
    Value metricMinimum;
    Value metricMaximum;
    Value metricDefault;
    Value imperialMinimum;
    Value imperialMaximum;
    Value imperialDefault;
};

template <typename Item, typename Value>
void adaptItem(Item& item, const UnitTableRow<Value>& row, bool metric)
{
    if (metric)
        adaptItem(item, row.metricMinimum, row.metricMaximum, row.metricDefault);
    else
        adaptItem(item, row.imperialMinimum, row.imperialMaximum, row.imperialDefault);
}
} // namespace VX::Data::DisplayUnitAdaptation
