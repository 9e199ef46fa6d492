/*
 * An item record compares item ids directly, with no lookup in the group hierarchy, and puts its
 * item in front of the base text.
 */
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"

#include <algorithm>

namespace VX::Data
{
VxNotificationData_Item::VxNotificationData_Item(ItemId itemId, int source, int options)
    : VxNotificationData(ItemKind, source, options),
      m_item_id(itemId)
{
}

std::string VxNotificationData_Item::toString() const
{
    return "ItemId:" + std::string(getEnumValueName(m_item_id)) + "(" + std::to_string(static_cast<int>(m_item_id)) +
           "), " + VxNotificationData::toString();
}

bool VxNotificationData_Item::containsAnyItem(const std::vector<ItemId>& itemIds) const
{
    // An empty list gives false.
    return std::find(itemIds.begin(), itemIds.end(), m_item_id) != itemIds.end();
}

bool VxNotificationData_Item::containsItem(ItemId itemId) const
{
    return itemId == m_item_id;
}

bool VxNotificationData_Item::isGroup(ItemGroupId /*groupId*/) const
{
    // False even for a group the item belongs to: this record answers for its item id alone.
    return false;
}
} // namespace VX::Data
