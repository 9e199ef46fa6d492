#pragma once

#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"

namespace VX::Preset
{
// The change information under which the presets copy settings into their items and into the preset cache,
// so that listeners tell these copies from changes of the project.
inline constexpr auto PresetSettingsCopyChangeInfo = static_cast<Data::NotificationAction>(0x4000);
} // namespace VX::Preset
