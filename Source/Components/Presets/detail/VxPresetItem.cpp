/*
 * Moves a complete set of project settings between a preset item, the preset cache and the
 * project. The cache's snapshot is the reference: a named new item copies it, the modified mark
 * compares against it, and applying an item replaces it before the project is touched. Comparisons
 * go by hash alone, so settings with equal hashes count as the same.
 */
#include "Components/Presets/detail/VxPresetItem.h"

#include "Components/Presets/detail/VxPresetApplyTarget.h"
#include "Components/Presets/detail/VxPresetCache.h"
#include "Components/Presets/detail/VxPresetChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Utilities/VxAssertUtils.h"

#include <boost/container_hash/hash.hpp>

#include <cstddef>

namespace VX::Preset
{
namespace
{
// The hash of the cache's snapshot; a missing cache counts as one that holds no snapshot.
std::uint64_t cachedSettingsHash()
{
    const auto cache = VxPresetCache::getInstance();
    VX_ASSERT(cache != nullptr);
    return cache ? cache->getHash() : 0;
}
} // namespace

// The record stays null here, so getHash, updateModifiedFlag and clone must wait until one has
// been set or read.
VxPresetItem::VxPresetItem() = default;

VxPresetItem::VxPresetItem(std::string name)
    : m_preset(std::make_shared<VxPreset>(std::move(name)))
{
    takeOverCachedSettings();
}

std::uint64_t VxPresetItem::getHash() const
{
    std::size_t seed = 0;
    boost::hash_combine(seed, m_settings.getHash());
    boost::hash_combine(seed, m_preset->getHash());
    return seed;
}

bool VxPresetItem::matchesCachedSettings() const
{
    return m_settings.getHash() == cachedSettingsHash();
}

void VxPresetItem::updateModifiedFlag()
{
    m_preset->setModified(!matchesCachedSettings());
}

void VxPresetItem::takeOverCachedSettings()
{
    {
        // The scope ends the change info right after the copy, before the flag is updated.
        Data::VxNotificationChangeInfo change_info(PresetSettingsCopyChangeInfo);
        const auto cache = VxPresetCache::getInstance();
        VX_ASSERT(cache != nullptr);
        if (cache)
            m_settings.assign(cache->copySettings(), Data::SettingsChangeOrigin::Unknown);
    }
    updateModifiedFlag();
}

void VxPresetItem::applyPresetSettings(bool notify)
{
    // The cache takes the settings before the project is looked up, so the new snapshot stays even
    // when there is no project or the project already has these settings.
    VX_PRECONDITION(m_preset->isValid());
    if (const auto cache = VxPresetCache::getInstance())
        cache->update(m_settings);
    else
        VX_ASSERT(!"No preset cache to take the applied settings.");

    const ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Write, true);
    auto* project_settings = VxPresetApplyTarget::getProjectSettings(access);
    if (project_settings == nullptr)
        return;
    // The assignment announces every settings group as changed, which marks the groove out of date and asks
    // for it again; settings the project already has are no change.
    if (project_settings->getHash() == m_settings.getHash())
        return;
    project_settings->assign(m_settings, notify ? Data::SettingsChangeOrigin::LayoutSettingsDialog_General
                                                : Data::SettingsChangeOrigin::ProjectData_ReadApplicationSettings);
    project_settings->adoptCurrentDisplayUnits();
}

std::shared_ptr<VxPresetItem> VxPresetItem::clone() const
{
    const Data::VxProjectDataChangePropagationInhibitor inhibitor;
    const Data::VxNotificationChangeInfo change_info(PresetSettingsCopyChangeInfo);
    VX_PRECONDITION(m_preset->isValid());
    // Starts from an item without a file name, so VxPresetSerializer::getFilename later derives a
    // path for the duplicate instead of reusing the source's file.
    auto item = std::make_shared<VxPresetItem>();
    item->m_preset = m_preset->clone(false);
    item->m_settings.assign(m_settings, Data::SettingsChangeOrigin::Unknown);
    item->updateModifiedFlag();
    return item;
}
} // namespace VX::Preset
