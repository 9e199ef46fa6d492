#pragma once

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Utilities/VxUuid.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace VX::Preset
{
// The current project settings as the presets see them (a snapshot and its hash) and the default preset id.
// One process-wide instance, made and released by the preset handler; everyone else works on a copy of the
// shared pointer.
class VxPresetCache
{
public:
    VxPresetCache() = default;
    VxPresetCache(const VxPresetCache&) = delete;
    VxPresetCache& operator=(const VxPresetCache&) = delete;

    static void createInstance();
    static void releaseInstance();
    static std::shared_ptr<VxPresetCache> getInstance();

    // Takes a snapshot of the settings, silently and marked as a preset copy.
    void update(const Data::VxProjectSettings& settings);
    // A copy of the snapshot, safe while another thread takes a new one.
    Data::VxProjectSettings copySettings() const;
    // 0 until the first update.
    std::uint64_t getHash() const { return m_hash.load(); }
    Util::VxUuid getDefaultPresetId() const { return m_default_preset_id; }
    void setDefaultPresetId(const Util::VxUuid& id) { m_default_preset_id = id; }

private:
    // Guards the snapshot: it is taken by threads that change the project and read by whoever adds a preset,
    // which needs no hold of the project data.
    mutable std::mutex m_settings_mutex;
    Data::VxProjectSettings m_settings;
    std::atomic<std::uint64_t> m_hash{0};
    Util::VxUuid m_default_preset_id;
};
} // namespace VX::Preset
