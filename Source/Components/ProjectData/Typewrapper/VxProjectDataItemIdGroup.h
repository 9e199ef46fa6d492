/*
 * Keeps a group's id with a list of item ids that other code can read but not change. Membership
 * is a linear search, so its cost grows with the group.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupId.h"
#include "Components/ProjectData/VxItemId.h"

#include <algorithm>
#include <vector>

namespace VX::Data
{
// The item ids of one group, in the order of registration.
class VxProjectDataItemIdGroup
{
public:
    explicit VxProjectDataItemIdGroup(ItemGroupId groupId)
        : m_group_id(groupId)
    {
    }

    ItemGroupId getGroupId() const { return m_group_id; }
    const std::vector<ItemId>& getItemIds() const { return m_item_ids; }
    bool containsItem(ItemId itemId) const
    {
        return std::find(m_item_ids.begin(), m_item_ids.end(), itemId) != m_item_ids.end();
    }

private:
    // The handler appends to m_item_ids directly, since no public method does.
    friend class VxProjectDataItemGroupHandler;

    ItemGroupId m_group_id;
    std::vector<ItemId> m_item_ids;
};
} // namespace VX::Data
