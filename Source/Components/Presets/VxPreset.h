#pragma once

#include "Utilities/VxUuid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cereal
{
class access;
class JSONInputArchive;
class JSONOutputArchive;
} // namespace cereal

namespace VX::Preset
{
// The kind of a preset. A record is User or Factory; Both only serves queries over both kinds.
enum class PresetType : std::uint8_t
{
    User = 0,
    Factory = 1,
    Both = 2
};

// "User", "Factory" or "Both"; empty for any other value.
inline std::string_view getEnumValueName(PresetType type)
{
    switch (type)
    {
        case PresetType::User: return "User";
        case PresetType::Factory: return "Factory";
        case PresetType::Both: return "Both";
    }
    return {};
}

// The descriptive record of one preset: name, description, identity, kind, place in the preset list and the
// run-time marks modified and default. The settings a preset applies belong to its item.
class VxPreset
{
public:
    // Only for a record that a preset document fills in afterwards.
    VxPreset();
    explicit VxPreset(std::string preset_name);
    VxPreset(const VxPreset& other) = default;
    VxPreset& operator=(const VxPreset& other) = default;

    std::string getName() const { return m_name; }
    void setName(std::string name);
    std::string getDescription() const { return m_description; }
    void setDescription(std::string description) { m_description = std::move(description); }
    Util::VxUuid getId() const { return m_id; }
    void setId(const Util::VxUuid& id) { m_id = id; }
    PresetType getPresetType() const { return m_preset_type; }
    void setPresetType(PresetType type) { m_preset_type = type; }
    bool isFactoryPreset() const { return m_preset_type == PresetType::Factory; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    bool isDefaultPreset() const { return m_default; }
    void setIsDefaultPreset(bool is_default) { m_default = is_default; }
    std::int32_t getPositionIndex() const { return m_position_index; }
    // The index is stored even after a failed check, when the assertion mode lets execution go on.
    void setPositionIndex(std::int32_t index);

    // A name, a description below 65535 bytes, an id other than nil and a position index of 0 or more.
    bool isValid() const;
    // Both matches every record.
    bool isOfType(PresetType type) const;
    // An equal copy, or with keep_identity false an unplaced user copy with a new id that is not the default.
    std::shared_ptr<VxPreset> clone(bool keep_identity) const;
    // Covers every field, the run-time marks and the position included.
    std::uint64_t getHash() const;
    // One line for the logs: name, short id, position and the marks "type/modified/default".
    std::string toString() const;

    // The longest valid description in bytes.
    static constexpr std::size_t MaximumDescriptionSize = 65534;
    // The highest position index a stored preset may hold: far beyond any list, and far enough below the largest
    // integer that the places given after it still count up.
    static constexpr std::int32_t MaximumStoredPositionIndex = 1000000000;

private:
    friend class cereal::access;

    // The stored fields in a preset document: name, description, id and position index.
    void save(cereal::JSONOutputArchive& archive, std::uint32_t version) const;
    void load(cereal::JSONInputArchive& archive, std::uint32_t version);

    std::string m_name;
    std::string m_description;
    Util::VxUuid m_id;
    PresetType m_preset_type = PresetType::User;
    bool m_modified = false;
    bool m_default = false;
    std::int32_t m_position_index = -1;
};
} // namespace VX::Preset
