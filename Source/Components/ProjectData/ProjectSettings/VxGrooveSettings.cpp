/*
 * Sets up the groove geometry and keeps its widths and pitches in step with the display units. A
 * change of the units reaches projectDataItemChanged through the dispatcher, the current units are
 * read, and applyDisplayUnits adapts each length by its row. Marker time and lead-in revolutions
 * have no row and stay as they are. The hash covers the group's items except the lead-in
 * revolutions.
 */
#include "Components/ProjectData/ProjectSettings/VxGrooveSettings.h"

#include "Components/ProjectData/ProjectSettings/VxDisplayUnitAdaptation.h"
#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"
#include "Components/ProjectData/ProjectSettings/VxLengthUnitTable.h"
#include "Components/ProjectData/ProjectSettings/VxSettingsHash.h"
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::Data
{
namespace
{
using Util::Units::millimeter_t;
using GrooveUnitRow = LengthUnitTable::Row;
using namespace LengthUnitTable;

// The unit-dependent widths and pitches with their rows, in the order they adapt.
template <typename Adapt>
void adaptGrooveLengths(VxGrooveSettings& settings, Adapt&& adapt)
{
    // Both unit operations go through this list; a length missing from it would keep its metric
    // limits after a switch to imperial.
    adapt(settings.m_basic_width, grooveBasicWidthRow);
    adapt(settings.m_second_width, grooveSecondWidthRow);
    adapt(settings.m_minimum_width, grooveMinimumWidthRow);
    // Lead-in and marker pitch share one row, so a change to that row alters the limits and
    // default of both.
    adapt(settings.m_lead_in_pitch, grooveLeadInMarkerPitchRow);
    adapt(settings.m_marker_pitch, grooveLeadInMarkerPitchRow);
    adapt(settings.m_lead_out_pitch, grooveLeadOutPitchRow);
}

void initialiseGrooveRange(VxProjectDataMillimeterRange& item, const GrooveUnitRow& row, millimeter_t initialValue)
{
    item.setRangeAndInitialValue(row.metricMinimum, row.metricMaximum, initialValue);
}
} // namespace

VxGrooveSettings::VxGrooveSettings()
{
    using Util::Units::revolution_t;
    using Util::Units::second_t;

    initialiseGrooveRange(m_basic_width, grooveBasicWidthRow, grooveBasicWidthRow.metricDefault);
    // A new group starts wider than the metric default that a switch of the display units brings.
    initialiseGrooveRange(m_second_width, grooveSecondWidthRow, millimeter_t(0.075));
    initialiseGrooveRange(m_minimum_width, grooveMinimumWidthRow, grooveMinimumWidthRow.metricDefault);
    initialiseGrooveRange(m_lead_in_pitch, grooveLeadInMarkerPitchRow, grooveLeadInMarkerPitchRow.metricDefault);
    // Revolutions and marker time mean the same in both unit systems, so their limits are set here
    // once.
    m_lead_in_revolutions.setRangeAndInitialValue(revolution_t(2.5), revolution_t(4.5), revolution_t(3.0));
    initialiseGrooveRange(m_marker_pitch, grooveLeadInMarkerPitchRow, grooveLeadInMarkerPitchRow.metricDefault);
    // Marker time is a choice from six fixed values rather than a range, and the starting value of
    // 0.9 s is one of them.
    m_marker_time.setPool(
        {second_t(0.3), second_t(0.6), second_t(0.9), second_t(1.2), second_t(1.8), second_t(3.6)}, second_t(0.9));
    initialiseGrooveRange(m_lead_out_pitch, grooveLeadOutPitchRow, grooveLeadOutPitchRow.metricDefault);
    // Registering after the set-up keeps a unit change from meeting items without their limits.
    registerWithDispatcher();
}

VxGrooveSettings::~VxGrooveSettings()
{
    unregisterFromDispatcher();
}

void VxGrooveSettings::assign(const VxGrooveSettings& other)
{
    // Opened before the assignment, the context makes the copied items one change of the group.
    VxProjectDataGroupChangeContext context(ItemGroupId::ProjectGrooveSettings);
    *this = other;
}

std::size_t VxGrooveSettings::getHash() const
{
    // Changing the marker time from 0.9 s to 1.2 s gives the hash a different input; changing the
    // lead-in revolutions from 3.0 to 4.0 does not.
    return SettingsHash::hashOfItems(m_basic_width, m_second_width, m_minimum_width, m_safety_groove,
                                     m_lead_in_pitch, m_lead_in_second_width, m_marker_pitch, m_marker_time,
                                     m_marker_second_width, m_lead_out_pitch, m_lead_out_second_width);
}

void VxGrooveSettings::applyDisplayUnits(bool metric)
{
    adaptGrooveLengths(*this, [metric](auto& item, const GrooveUnitRow& row) {
        // A width or pitch equal to its current default takes the new default; other values stay,
        // even outside the new range.
        DisplayUnitAdaptation::adaptItem(item, row, metric);
    });
}

void VxGrooveSettings::adoptDisplayUnitLimits(bool metric)
{
    adaptGrooveLengths(*this, [metric](auto& item, const GrooveUnitRow& row) {
        // Limits and defaults change but no value does, not even one that equals its default.
        DisplayUnitAdaptation::adoptItemLimits(item, row, metric);
    });
}

void VxGrooveSettings::projectDataItemChanged(std::shared_ptr<VxNotificationData> data)
{
    // Records of other domains, and project data records with the check flag clear, are passed
    // over quietly; a flagged record without DisplayUnits ends in the assertion.
    if (!DisplayUnitAdaptation::followDisplayUnits(*data, [this](bool metric) { applyDisplayUnits(metric); }))
        VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
}

VxNotificationProfile VxGrooveSettings::getNotificationProfile()
{
    return DisplayUnitAdaptation::displayUnitsProfile();
}
} // namespace VX::Data
