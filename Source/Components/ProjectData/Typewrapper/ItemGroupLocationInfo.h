/*
 * Pairs a group id with a source position in one copyable value, which also serves as the base of
 * the record that adds a second group id.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupId.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <utility>

namespace VX::Data
{
// A data class's item group and where the class declares it (header path, line, "NotInFunction").
class ItemGroupLocationInfo
{
public:
    ItemGroupLocationInfo(ItemGroupId groupId, VxSourceLocationInfo location)
        : m_group_id(groupId),
          m_location(std::move(location))
    {
    }
    virtual ~ItemGroupLocationInfo() = default;

    // The declared destructor would otherwise suppress the implicit moves. Copying a derived
    // record into this type by value keeps just these two members and drops its base group.
    ItemGroupLocationInfo(const ItemGroupLocationInfo&) = default;
    ItemGroupLocationInfo& operator=(const ItemGroupLocationInfo&) = default;
    ItemGroupLocationInfo(ItemGroupLocationInfo&&) = default;
    ItemGroupLocationInfo& operator=(ItemGroupLocationInfo&&) = default;

    ItemGroupId getGroupId() const { return m_group_id; }
    const VxSourceLocationInfo& getLocation() const { return m_location; }

    ItemGroupId m_group_id;
    VxSourceLocationInfo m_location;
};
} // namespace VX::Data
