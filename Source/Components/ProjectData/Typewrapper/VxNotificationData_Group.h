#pragma once

#include "Components/ProjectData/Typewrapper/VxNotificationData.h"

namespace VX::Data
{
// The change of a whole item group, made when a group change context ends. Its items are those of the groups
// nested below the group in the item-group hierarchy.
class VxNotificationData_Group : public VxNotificationData
{
public:
    VxNotificationData_Group(ItemGroupId groupId, int source, int options);

    // "GroupId:LayoutSettings(15), " and the base text.
    std::string toString() const override;
    bool containsAnyItem(const std::vector<ItemId>& itemIds) const override;
    bool containsItem(ItemId itemId) const override;
    bool isGroup(ItemGroupId groupId) const override;

    ItemGroupId getGroupId() const { return m_group_id; }

private:
    ItemGroupId m_group_id;
};
} // namespace VX::Data
