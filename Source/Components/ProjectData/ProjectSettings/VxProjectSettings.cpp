/*
 * Ties the layout, analysis, preview and debug settings together and forwards copying, hashing and
 * unit limits to them. After assigning settings that were built in other display units, call
 * adoptCurrentDisplayUnits(), as assign() does not do it.
 */
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"

#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"
#include "Components/ProjectData/ProjectSettings/VxSettingsHash.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"

namespace VX::Data
{
VxProjectSettings::VxProjectSettings() = default;

void VxProjectSettings::assign(const VxProjectSettings& other, SettingsChangeOrigin origin)
{
    VxProjectDataGroupChangeContext context(ItemGroupId::ProjectSettings);
    m_layout.assign(other.m_layout, origin);
    m_analysis.assign(other.m_analysis, origin);
    m_preview.assign(other.m_preview, origin);
    // A plain copy that takes no origin, so nothing is announced for it here.
    m_debug = other.m_debug;
}

void VxProjectSettings::adoptCurrentDisplayUnits()
{
    // Read once, so that all four calls work with the same system. The lathe group is left out
    // because its ranges are in decibels and centimeters per second.
    const bool metric = VxDisplayUnitsReader::read() == VxDisplayUnits::Metric;
    m_layout.m_pitch_control.adoptDisplayUnitLimits(metric);
    m_layout.m_record.adoptDisplayUnitLimits(metric);
    m_layout.m_groove.adoptDisplayUnitLimits(metric);
    m_analysis.adoptDisplayUnitLimits(metric);
}

std::size_t VxProjectSettings::getHash() const
{
    return SettingsHash::hashOfItems(m_layout, m_analysis, m_preview);
}
} // namespace VX::Data
