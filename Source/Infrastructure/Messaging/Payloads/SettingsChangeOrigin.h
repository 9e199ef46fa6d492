#pragma once

#include <cstdint>

namespace VX::Data
{
// Where a change of the project settings came from; carried by the settings-changed messages.
enum class SettingsChangeOrigin : std::int32_t
{
    Unknown = 0,
    ProjectData_General = 1,
    ProjectData_ReadApplicationSettings = 2,
    LayoutSettingsDialog_General = 3
};
} // namespace VX::Data
