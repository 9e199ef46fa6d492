/*
 * Gives the texts for notification values, two enums through a switch and two plain integers
 * through a table index. The returned views point at string literals, so they stay valid after the
 * call.
 */
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"

#include "Util/NameTable.h"

#include <array>

namespace VX::Data
{
std::string_view getEnumValueName(NotificationAction action)
{
    // Without a default label the compiler can warn when an enumerator has no case.
    switch (action)
    {
        case NotificationAction::Unknown:
            return "Unknown";
        case NotificationAction::ProjectData_General:
            return "ProjectData_General";
        case NotificationAction::ProjectData_ReadApplicationSettings:
            return "ProjectData_ReadApplicationSettings";
        case NotificationAction::LayoutSettingsDialog_General:
            return "LayoutSettingsDialog_General";
    }
    // Reached by a number cast to the enum that matches no enumerator; the view is then empty.
    return {};
}

std::string_view getEnumValueName(NotificationDomain domain)
{
    switch (domain)
    {
        case NotificationDomain::Unknown:
            return "Unknown";
        case NotificationDomain::ProjectData:
            return "ProjectData";
        case NotificationDomain::LayoutSettingsDialog:
            return "LayoutSettingsDialog";
    }
    return {};
}

std::string_view getChangeOriginName(int origin)
{
    // The position is the origin's number, so 2 gives "Assignment" and 3 gives "Setter"; inserting
    // a text in the middle would rename the later ones.
    static constexpr std::array<std::string_view, 5> changeOriginNames{"Unknown", "NotSet", "Assignment", "Setter",
                                                                       "Reset"};
    return Ostrel::Lib::Util::nameFromTable(changeOriginNames, origin);
}

std::string_view getNotificationOptionsName(int options)
{
    // The whole number is the index, not a set of bits: 0 gives "None", 1 gives
    // "SendNotification", and 2 already lies outside the table.
    static constexpr std::array<std::string_view, 2> notificationOptionsNames{"None", "SendNotification"};
    return Ostrel::Lib::Util::nameFromTable(notificationOptionsNames, options);
}
} // namespace VX::Data
