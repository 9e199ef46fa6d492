#pragma once

#include "Components/Presets/VxPreset.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace cereal
{
class access;
class JSONInputArchive;
class JSONOutputArchive;
} // namespace cereal

namespace VX::Preset
{
// One entry of the preset list: a preset record, the complete project settings the preset applies and the
// path of its preset file. Items live in shared pointers.
class VxPresetItem
{
public:
    // Default settings, no record, no file: to be filled from a preset document.
    VxPresetItem();
    // A new unplaced user record with the name, and the settings of the preset cache.
    explicit VxPresetItem(std::string name);
    // Copies settings and file name; both items share one record.
    VxPresetItem(const VxPresetItem& other) = default;
    VxPresetItem& operator=(const VxPresetItem& other) = delete;

    std::shared_ptr<VxPreset> getPresetPtr() const { return m_preset; }
    void setPreset(std::shared_ptr<VxPreset> preset) { m_preset = std::move(preset); }
    Data::VxProjectSettings& getSettings() { return m_settings; }
    const Data::VxProjectSettings& getSettings() const { return m_settings; }
    std::string getFilename() const { return m_filename; }
    void setFilename(std::string filename) { m_filename = std::move(filename); }

    // The settings hash, then the record's hash. Needs a record.
    std::uint64_t getHash() const;
    // Whether the settings equal the preset cache's snapshot, by hash.
    bool matchesCachedSettings() const;
    // Marks the record modified when the settings differ from the cache's snapshot. Needs a record.
    void updateModifiedFlag();
    // Copies the cache's snapshot into the item.
    void takeOverCachedSettings();
    // Makes the item's settings the cache's snapshot and the project's settings. The calling thread holds the
    // project-data write lock; notify announces the change as a dialog's (origin 3), otherwise as read
    // settings (origin 2). A project that has these settings already is left as it is, unannounced.
    void applyPresetSettings(bool notify);
    // A user duplicate: same settings, name, description and modified mark, a new id, unplaced, no file.
    std::shared_ptr<VxPresetItem> clone() const;

private:
    friend class cereal::access;

    // The item in a preset document: its record and its settings.
    void save(cereal::JSONOutputArchive& archive, std::uint32_t version) const;
    void load(cereal::JSONInputArchive& archive, std::uint32_t version);

    Data::VxProjectSettings m_settings;
    std::shared_ptr<VxPreset> m_preset;
    std::string m_filename;
};
} // namespace VX::Preset
