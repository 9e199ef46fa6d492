#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupLocationInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"

namespace VX::Data
{
// The change of one item's value.
class VxNotificationData_Item : public VxNotificationData
{
public:
    VxNotificationData_Item(ItemId itemId, int source, int options);

    // "ItemId:AudioGain(2), " and the base text.
    std::string toString() const override;
    bool containsAnyItem(const std::vector<ItemId>& itemIds) const override;
    bool containsItem(ItemId itemId) const override;
    bool isGroup(ItemGroupId groupId) const override;

    ItemId getItemId() const { return m_item_id; }
    // The item's group location; no record made by this program carries one.
    const ItemGroupLocationInfo* getGroupLocation() const { return m_group_location; }

private:
    ItemId m_item_id;
    const ItemGroupLocationInfo* m_group_location = nullptr;
};
} // namespace VX::Data
