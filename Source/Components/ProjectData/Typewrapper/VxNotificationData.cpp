/*
 * Captures the making thread's action and domain in the record and prints the stored copies, so
 * the text does not depend on scopes that have ended since.
 */
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"

#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"

namespace VX::Data
{
VxNotificationData::VxNotificationData(int kind, int source, int options)
    : m_kind(kind),
      m_source(source),
      m_options(options),
      m_action(VxNotificationChangeInfo::getCurrent()),
      m_domain(VxNotificationChangeInfo::getCurrentDomain())
{
}

std::string VxNotificationData::toString() const
{
    // The number follows the name because a value outside the name table has an empty name: such a
    // value, 300 for example, prints as "(300)".
    const auto namedValue = [](std::string_view name, int value) {
        return std::string(name) + "(" + std::to_string(value) + ")";
    };
    return "Source:" + namedValue(getChangeOriginName(m_source), m_source) +
           ", Options:" + namedValue(getNotificationOptionsName(m_options), m_options) +
           ", Action:" + namedValue(getEnumValueName(m_action), static_cast<int>(m_action)) +
           ", Domain:" + namedValue(getEnumValueName(m_domain), static_cast<int>(m_domain));
}
} // namespace VX::Data
