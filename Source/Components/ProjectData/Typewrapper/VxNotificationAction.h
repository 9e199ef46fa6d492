#pragma once

#include <cstdint>
#include <string_view>

namespace VX::Data
{
// The kind of activity that caused a change: the value of the calling thread's change information.
enum class NotificationAction : std::int32_t
{
    Unknown = 0,
    ProjectData_General = 256,
    ProjectData_ReadApplicationSettings = 257,
    LayoutSettingsDialog_General = 512
};

// The domain of an action: the action with its low byte cleared.
enum class NotificationDomain : std::int32_t
{
    Unknown = 0,
    ProjectData = 256,
    LayoutSettingsDialog = 512
};

inline NotificationDomain domainOf(NotificationAction action)
{
    return static_cast<NotificationDomain>(static_cast<std::int32_t>(action) & 0xFF00);
}

// The names printed in change records; the empty text for a value outside the table.
std::string_view getEnumValueName(NotificationAction action);
std::string_view getEnumValueName(NotificationDomain domain);
std::string_view getChangeOriginName(int origin);
std::string_view getNotificationOptionsName(int options);
} // namespace VX::Data
