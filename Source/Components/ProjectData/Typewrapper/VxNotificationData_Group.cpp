/*
 * A group record stores its group id and no item list; it answers item questions by asking the
 * shared item-group handler about the hierarchy. Its text puts the group in front of the base
 * class's source, options, action and domain.
 */
#include "Components/ProjectData/Typewrapper/VxNotificationData_Group.h"

#include "Components/ProjectData/Typewrapper/VxProjectDataItemGroupHandler.h"

#include <algorithm>

namespace VX::Data
{
VxNotificationData_Group::VxNotificationData_Group(ItemGroupId groupId, int source, int options)
    : VxNotificationData(GroupKind, source, options),
      m_group_id(groupId)
{
}

std::string VxNotificationData_Group::toString() const
{
    return "GroupId:" + std::string(getEnumValueName(m_group_id)) + "(" +
           std::to_string(static_cast<int>(m_group_id)) + "), " + VxNotificationData::toString();
}

bool VxNotificationData_Group::containsAnyItem(const std::vector<ItemId>& itemIds) const
{
    const auto& handler = VxProjectDataItemGroupHandler::getInstance();
    // Stops at the first item the handler finds in the group; an empty list gives false.
    return std::any_of(itemIds.begin(), itemIds.end(),
                       [&](ItemId itemId) { return handler.isItemInHierachy(m_group_id, itemId); });
}

bool VxNotificationData_Group::containsItem(ItemId itemId) const
{
    return VxProjectDataItemGroupHandler::getInstance().isItemInHierachy(m_group_id, itemId);
}

bool VxNotificationData_Group::isGroup(ItemGroupId groupId) const
{
    return VxProjectDataItemGroupHandler::getInstance().isGroupInHierachy(groupId);
}
} // namespace VX::Data
