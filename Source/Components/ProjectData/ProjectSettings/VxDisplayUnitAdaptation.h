#pragma once

#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/ProjectData/Typewrapper/VxNotificationProfile.h"
#include "Typewrapper/TolerantEquality.h"
#include "Typewrapper/TypewrapperTypes.h"

#include <algorithm>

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

// The range and default of the unit system, the value untouched: for a group that was assigned from one built
// in the other unit system, whose values are the user's choice and stay.
template <typename Item, typename Value>
void adoptItemLimits(Item& item, const UnitTableRow<Value>& row, bool metric)
{
    if (metric)
    {
        item.setRange(row.metricMinimum, row.metricMaximum);
        item.setDefaultValue(row.metricDefault);
    }
    else
    {
        item.setRange(row.imperialMinimum, row.imperialMaximum);
        item.setDefaultValue(row.imperialDefault);
    }
}

// The reaction of a group that only follows the display units: applies the units the application settings
// now hold. Answers false for a record the group never asked for, which the group reports.
template <typename ApplyUnits>
bool followDisplayUnits(const VxNotificationData& data, ApplyUnits&& applyUnits)
{
    if (data.getDomain() != NotificationDomain::ProjectData)
        return true;
    if (data.containsItem(ItemId::DisplayUnits))
    {
        applyUnits(VxDisplayUnitsReader::read() == VxDisplayUnits::Metric);
        return true;
    }
    return !data.getCheckFlag();
}

// The notification profile of such a group: the display units of the project data.
inline VxNotificationProfile displayUnitsProfile()
{
    VxNotificationProfile profile;
    const auto entry = profile.createEntry();
    entry->m_action = static_cast<int>(NotificationAction::ProjectData_General);
    entry->m_item_ids = {ItemId::DisplayUnits};
    return profile;
}
} // namespace VX::Data::DisplayUnitAdaptation
