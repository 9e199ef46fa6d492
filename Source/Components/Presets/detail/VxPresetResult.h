#pragma once

#include <cstdint>

namespace VX::Preset
{
// The outcome of a preset operation: Ok, or the failure that VxPresetHandlerEH raises as an error.
enum class Result : std::int32_t
{
    Ok = 0,
    ContainerAddingPresetFailed = 1,
    ContainerDeletingPresetFailed = 2,
    FileSavePresetFailed = 3,
    FileLoadPresetFailed = 4,
    FileDeletePresetFailed = 5,
    MaxPresetLimitReached = 6,
    InvalidPreset = 7,
    NoFactoryPresetsFound = 8,
    PresetNotFound = 9
};
} // namespace VX::Preset
