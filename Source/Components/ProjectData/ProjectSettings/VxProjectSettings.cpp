#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"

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
    m_debug = other.m_debug;
}

std::size_t VxProjectSettings::getHash() const
{
    std::size_t seed = 0;
    SettingsHash::foldValue(seed, m_layout.getHash());
    SettingsHash::foldValue(seed, m_analysis.getHash());
    SettingsHash::foldValue(seed, m_preview.getHash());
    return seed;
}
} // namespace VX::Data
