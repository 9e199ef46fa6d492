#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupLocationInfo.h"

namespace VX::Data
{
// The item group of a sub class together with the group of its base class.
class ItemGroupLocationInfo2 : public ItemGroupLocationInfo
{
public:
    ItemGroupLocationInfo2(ItemGroupId groupId, ItemGroupId baseGroupId, VxSourceLocationInfo location)
        : ItemGroupLocationInfo(groupId, std::move(location)),
          m_base_group_id(baseGroupId)
    {
    }

    ItemGroupId getBaseGroupId() const { return m_base_group_id; }

    ItemGroupId m_base_group_id;
};
} // namespace VX::Data
