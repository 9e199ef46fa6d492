#pragma once

#include <cstdint>
#include <string_view>

namespace VX::Preset
{
// What changed in the preset collection; combined as flags.
enum class PresetsChangedType : std::uint32_t
{
    None = 0,
    PresetAdded = 1,
    PresetDeleted = 2,
    PresetDuplicated = 4,
    PresetMetadataModified = 8,
    DefaultPresetChanged = 16,
    PresetsLoaded = 32,
    PresetApplied = 64,
    Filter_OrderOrCountChanged = 39
};

// The name of 0 or of a single flag; the empty text for any other value.
inline std::string_view getPresetsChangedTypeName(std::uint32_t value)
{
    switch (value)
    {
        case 0: return "None";
        case 1: return "PresetAdded";
        case 2: return "PresetDeleted";
        case 4: return "PresetDuplicated";
        case 8: return "PresetMetadataModified";
        case 16: return "DefaultPresetChanged";
        case 32: return "PresetsLoaded";
        case 64: return "PresetApplied";
        default: return {};
    }
}
} // namespace VX::Preset
