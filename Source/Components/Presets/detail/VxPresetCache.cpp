/*
 * Holds the one cache instance in a shared pointer that is replaced and read atomically, and
 * guards its settings snapshot with a mutex.
 */
#include "Components/Presets/detail/VxPresetCache.h"

#include "Components/Presets/detail/VxPresetChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"

namespace VX::Preset
{
namespace
{
std::shared_ptr<VxPresetCache>& processWidePresetCache()
{
    static std::shared_ptr<VxPresetCache> instance;
    return instance;
}
} // namespace

void VxPresetCache::createInstance()
{
    std::atomic_store(&processWidePresetCache(), std::make_shared<VxPresetCache>());
}

void VxPresetCache::releaseInstance()
{
    // Whoever still holds a copy of the pointer keeps the old instance alive until dropping it.
    std::atomic_store(&processWidePresetCache(), std::shared_ptr<VxPresetCache>());
}

std::shared_ptr<VxPresetCache> VxPresetCache::getInstance()
{
    return std::atomic_load(&processWidePresetCache());
}

void VxPresetCache::update(const Data::VxProjectSettings& settings)
{
    // Must be in place before assign, so that listeners see the copy marked as one of the presets.
    Data::VxNotificationChangeInfo change_info(PresetSettingsCopyChangeInfo);
    std::lock_guard<std::mutex> lock(m_settings_mutex);
    m_hash.store(settings.getHash());
    m_settings.assign(settings, Data::SettingsChangeOrigin::Unknown);
}

Data::VxProjectSettings VxPresetCache::copySettings() const
{
    std::lock_guard<std::mutex> lock(m_settings_mutex);
    return m_settings;
}
} // namespace VX::Preset
