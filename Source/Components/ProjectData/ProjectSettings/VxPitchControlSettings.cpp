/*
 * Sets up the pitch control items and adapts the one length among them that depends on the display
 * units, the minimum land. Construction starts from the metric column of its table row. A later
 * change of units arrives through projectDataItemChanged(), which calls applyDisplayUnits();
 * adoptDisplayUnitLimits() is the separate way in for a group whose values were just assigned and
 * must stay. Both use the same row, so the limits cannot drift apart.
 */
#include "Components/ProjectData/ProjectSettings/VxPitchControlSettings.h"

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
using Util::Units::decibel_t;
using Util::Units::millimeter_t;

using LengthUnitTable::pitchControlMinLandRow;
} // namespace

VxPitchControlSettings::VxPitchControlSettings()
{
    // Metric limits are 0 to 0.12 mm with 0.01 mm as default; the imperial column of the row has
    // 0.127 mm and 0.01016 mm instead.
    m_min_land.setRangeAndInitialValue(pitchControlMinLandRow.metricMinimum, pitchControlMinLandRow.metricMaximum,
                                       pitchControlMinLandRow.metricDefault);
    // These steps are fixed in millimeters and have no row in the unit table, so a change of
    // display units leaves them as they are.
    m_min_depth_reduction.setPool(
        {millimeter_t(0.0), millimeter_t(0.005), millimeter_t(0.01), millimeter_t(0.015)}, millimeter_t(0.0));
    // Shared by both offsets. The steps are uneven: 0.5 dB from -1.5 to 1.0, then 1 dB up to 3.0,
    // so a value such as 1.5 dB is not in the pool.
    const std::vector<decibel_t> offsets{decibel_t(-1.5), decibel_t(-1.0), decibel_t(-0.5), decibel_t(0.0),
                                         decibel_t(0.5),  decibel_t(1.0),  decibel_t(2.0),  decibel_t(3.0)};
    m_vertical_offset.setPool(offsets, decibel_t(0.0));
    m_lateral_offset.setPool(offsets, decibel_t(0.0));
    m_pitch_control_algorithm.setPool({VxPitchControlAlgorithm::Fast, VxPitchControlAlgorithm::Slow},
                                      VxPitchControlAlgorithm::Fast);
    m_pitch_control_mode.setPool({VxPitchControlMode::Eco, VxPitchControlMode::Norm}, VxPitchControlMode::Eco);
    // Registration follows the setup because a units change may rewrite the range of the minimum
    // land.
    registerWithDispatcher();
}

VxPitchControlSettings::~VxPitchControlSettings()
{
    // Ends the notifications before the items they would touch are destroyed.
    unregisterFromDispatcher();
}

void VxPitchControlSettings::assign(const VxPitchControlSettings& other)
{
    VxProjectDataGroupChangeContext context(ItemGroupId::ProjectPitchControlSettings);
    *this = other;
}

std::size_t VxPitchControlSettings::getHash() const
{
    return SettingsHash::hashOfItems(m_automation_enabled, m_min_land, m_min_depth_reduction, m_vertical_offset,
                                     m_lateral_offset, m_auto_echo, m_pitch_control_algorithm,
                                     m_pitch_control_mode);
}

void VxPitchControlSettings::applyDisplayUnits(bool metric)
{
    DisplayUnitAdaptation::adaptItem(m_min_land, pitchControlMinLandRow, metric);
}

void VxPitchControlSettings::adoptDisplayUnitLimits(bool metric)
{
    DisplayUnitAdaptation::adoptItemLimits(m_min_land, pitchControlMinLandRow, metric);
}

void VxPitchControlSettings::projectDataItemChanged(std::shared_ptr<VxNotificationData> data)
{
    // The helper decides whether the notification concerns the display units and passes the system
    // on to the lambda. A false result means it was something else, which the profile below does
    // not ask for.
    if (!DisplayUnitAdaptation::followDisplayUnits(*data, [this](bool metric) { applyDisplayUnits(metric); }))
        VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
}

VxNotificationProfile VxPitchControlSettings::getNotificationProfile()
{
    // Comes from the same helper as followDisplayUnits(), which keeps what is subscribed and what
    // is handled together.
    return DisplayUnitAdaptation::displayUnitsProfile();
}
} // namespace VX::Data
