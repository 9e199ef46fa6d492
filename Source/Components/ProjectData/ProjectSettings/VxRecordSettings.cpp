/*
 * Keeps the four record diameters in line with the chosen layout and the display units. Each unit
 * system has a table of diameters, indexed by layout, and a set of ranges. Changing the layout in
 * the dialog rewrites the diameters from the current table; changing the units swaps the ranges
 * first, then the table, and rewrites them as well. The Custom layout has no row, so its diameters
 * survive both. m_metric remembers the system between these events.
 */
#include "Components/ProjectData/ProjectSettings/VxRecordSettings.h"

#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"
#include "Components/ProjectData/ProjectSettings/VxLengthUnitTable.h"
#include "Components/ProjectData/ProjectSettings/VxSettingsHash.h"
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <array>

namespace VX::Data
{
namespace
{
using Util::Units::millimeter_t;

// One row of the tables below, in millimeters in both unit systems, running from the outer edge
// inwards.
struct RecordDiameters
{
    double leadInStart;
    double leadInEnd;
    double audioEnd;
    double lockOut;
};

// Index: the standard layouts TwelveInch, TenInch, SevenInch. Imperial figures are the inch sizes at 25.4 mm.
constexpr std::array<RecordDiameters, 3> metricRecordDiameters{{
    {297.6, 292.1, 120.6, 106.4},
    {246.8, 241.8, 120.6, 106.4},
    {172.2, 168.3, 108.0, 97.4},
}};
// Rows must keep the order of the metric table. The figures are close to the metric ones but not
// equal: the TwelveInch lead-in starts at 11.719 * 25.4 = 297.6626 mm against 297.6 mm, which is
// why a change of units rewrites the diameters.
constexpr std::array<RecordDiameters, 3> imperialRecordDiameters{{
    {11.719 * 25.4, 11.5 * 25.4, 4.75 * 25.4, 4.187 * 25.4},
    {9.719 * 25.4, 9.5 * 25.4, 4.75 * 25.4, 4.187 * 25.4},
    {6.781 * 25.4, 6.625 * 25.4, 4.25 * 25.4, 3.875 * 25.4},
}};

using LengthUnitTable::imperialRecordDiameterRanges;
using LengthUnitTable::metricRecordDiameterRanges;
using LengthUnitTable::RecordDiameterRange;

// Passes on the limits alone; unlike setRangeAndInitialValue() in the constructor, it names no new
// initial value.
void setRecordDiameterRange(VxProjectDataMillimeterRange& item, const RecordDiameterRange& range)
{
    item.setRange(millimeter_t(range.minimum), millimeter_t(range.maximum));
}
} // namespace

VxRecordSettings::VxRecordSettings()
{
    // The order offered here differs from the order of the tables, which are indexed by the enum
    // value and not by the position in this pool.
    m_record_layout.setPool(
        {VxRecordLayout::SevenInch, VxRecordLayout::TenInch, VxRecordLayout::TwelveInch, VxRecordLayout::Custom},
        VxRecordLayout::TwelveInch);
    m_playback_speed.setPool({VxPlaybackSpeed::ThirtyThree, VxPlaybackSpeed::FourtyFive},
                             VxPlaybackSpeed::ThirtyThree);
    const auto& ranges = metricRecordDiameterRanges;
    // The diameters must start from the row of the layout set as default above; a different
    // default layout needs its own row here.
    const auto& twelveInch = metricRecordDiameters[static_cast<std::size_t>(VxRecordLayout::TwelveInch)];
    m_lead_in_start_diameter.setRangeAndInitialValue(millimeter_t(ranges.leadIn.minimum),
                                                     millimeter_t(ranges.leadIn.maximum),
                                                     millimeter_t(twelveInch.leadInStart));
    m_lead_in_end_diameter.setRangeAndInitialValue(millimeter_t(ranges.leadIn.minimum),
                                                   millimeter_t(ranges.leadIn.maximum),
                                                   millimeter_t(twelveInch.leadInEnd));
    m_audio_end_diameter.setRangeAndInitialValue(millimeter_t(ranges.audioEnd.minimum),
                                                 millimeter_t(ranges.audioEnd.maximum),
                                                 millimeter_t(twelveInch.audioEnd));
    m_lock_out_diameter.setRangeAndInitialValue(millimeter_t(ranges.lockOut.minimum),
                                                millimeter_t(ranges.lockOut.maximum),
                                                millimeter_t(twelveInch.lockOut));
    registerWithDispatcher();
}

VxRecordSettings::~VxRecordSettings()
{
    // Must precede the destruction of the items, which a late notification would still write to.
    unregisterFromDispatcher();
}

void VxRecordSettings::assign(const VxRecordSettings& other)
{
    VxProjectDataGroupChangeContext context(ItemGroupId::ProjectRecordSettings);
    *this = other;
}

std::size_t VxRecordSettings::getHash() const
{
    // m_metric is not part of the hash; of a unit change, only what it does to the items can show.
    return SettingsHash::hashOfItems(m_record_layout, m_playback_speed, m_lead_in_start_diameter,
                                     m_lead_in_end_diameter, m_audio_end_diameter, m_lock_out_diameter);
}

void VxRecordSettings::setDiameterRanges(bool metric)
{
    // Both sets are in millimeters, for example 150 to 310 for the lead-in in metric and 152.4 to
    // 317.5 in imperial.
    const auto& ranges = metric ? metricRecordDiameterRanges : imperialRecordDiameterRanges;
    setRecordDiameterRange(m_lead_in_start_diameter, ranges.leadIn);
    setRecordDiameterRange(m_lead_in_end_diameter, ranges.leadIn);
    setRecordDiameterRange(m_audio_end_diameter, ranges.audioEnd);
    setRecordDiameterRange(m_lock_out_diameter, ranges.lockOut);
}

void VxRecordSettings::applyDisplayUnits(bool metric)
{
    // The order matters: the new ranges have to be in place before values of the new system are
    // written, and applyRecordLayoutDiameters() picks its table by m_metric.
    setDiameterRanges(metric);
    m_metric = metric;
    applyRecordLayoutDiameters();
}

void VxRecordSettings::adoptDisplayUnitLimits(bool metric)
{
    // Same as applyDisplayUnits() without the last step, so assigned diameters are kept even for a
    // standard layout. The flag still has to change, or the next layout choice would read the
    // wrong table.
    setDiameterRanges(metric);
    m_metric = metric;
}

void VxRecordSettings::applyRecordLayoutDiameters()
{
    const auto layout = m_record_layout.get();
    // Must come before the lookup: Custom has no row, and at() throws std::out_of_range for an
    // index of 3 or more.
    if (layout == VxRecordLayout::Custom)
        return;
    const auto& table = m_metric ? metricRecordDiameters : imperialRecordDiameters;
    const auto& diameters = table.at(static_cast<std::size_t>(layout));
    using Ostrel::Typewrapper::ChangeOrigin::Setter;
    using Ostrel::Typewrapper::NotificationOptions::SendNotification;
    // TenInch in metric, for instance, writes 246.8, 241.8, 120.6 and 106.4. The diameters are not
    // in the profile below, so these notifications are not subscribed to here.
    m_lead_in_start_diameter.set(millimeter_t(diameters.leadInStart), SendNotification, Setter);
    m_lead_in_end_diameter.set(millimeter_t(diameters.leadInEnd), SendNotification, Setter);
    m_audio_end_diameter.set(millimeter_t(diameters.audioEnd), SendNotification, Setter);
    m_lock_out_diameter.set(millimeter_t(diameters.lockOut), SendNotification, Setter);
}

void VxRecordSettings::projectDataItemChanged(std::shared_ptr<VxNotificationData> data)
{
    // The layout counts only when changed in the dialog and the units only when changed in the
    // project data; other domains are ignored without an assertion.
    const auto domain = data->getDomain();
    if (domain == NotificationDomain::LayoutSettingsDialog)
    {
        if (data->containsItem(ItemId::RecordLayout))
            applyRecordLayoutDiameters();
        else if (data->getCheckFlag())
            VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
    }
    else if (domain == NotificationDomain::ProjectData)
    {
        // The notification only tells that the units changed; the system itself is read from the
        // application's setting.
        if (data->containsItem(ItemId::DisplayUnits))
            applyDisplayUnits(VxDisplayUnitsReader::read() == VxDisplayUnits::Metric);
        else if (data->getCheckFlag())
            VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
    }
}

VxNotificationProfile VxRecordSettings::getNotificationProfile()
{
    VxNotificationProfile profile;
    // One entry for each branch of projectDataItemChanged(). An item handled there needs its id
    // here under the matching action, and an id added here needs a branch there, or the assertion
    // can fire.
    const auto displayUnits = profile.createEntry();
    displayUnits->m_action = static_cast<int>(NotificationAction::ProjectData_General);
    displayUnits->m_item_ids = {ItemId::DisplayUnits};
    const auto recordLayout = profile.createEntry();
    recordLayout->m_action = static_cast<int>(NotificationAction::LayoutSettingsDialog_General);
    recordLayout->m_item_ids = {ItemId::RecordLayout};
    return profile;
}
} // namespace VX::Data
