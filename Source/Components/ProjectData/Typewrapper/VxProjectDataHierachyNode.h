#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupLocationInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataItemIdGroup.h"

#include <memory>
#include <vector>

namespace VX::Data
{
// One item group in the hierarchy of data classes: its enclosing group, its item ids and the groups nested
// in it, in the order in which they were first opened. Only the group handler changes a node.
class VxProjectDataHierachyNode : public ItemGroupLocationInfo
{
public:
    VxProjectDataHierachyNode(const ItemGroupLocationInfo& info, std::shared_ptr<VxProjectDataHierachyNode> parent)
        : ItemGroupLocationInfo(info),
          m_parent(std::move(parent)),
          m_item_id_group(std::make_shared<VxProjectDataItemIdGroup>(info.getGroupId()))
    {
    }

    // Empty for a top-level node.
    const std::shared_ptr<VxProjectDataHierachyNode>& getParent() const { return m_parent; }
    // The node itself for a top-level node, empty for a nested one.
    const std::shared_ptr<VxProjectDataHierachyNode>& getTopLevelNode() const { return m_top_level_node; }
    const std::shared_ptr<VxProjectDataItemIdGroup>& getItemIdGroup() const { return m_item_id_group; }
    const std::vector<std::shared_ptr<VxProjectDataHierachyNode>>& getChildren() const { return m_children; }
    bool isTopLevel() const { return !m_parent; }

private:
    friend class VxProjectDataItemGroupHandler;

    std::shared_ptr<VxProjectDataHierachyNode> m_parent;
    std::shared_ptr<VxProjectDataHierachyNode> m_top_level_node;
    std::shared_ptr<VxProjectDataItemIdGroup> m_item_id_group;
    std::vector<std::shared_ptr<VxProjectDataHierachyNode>> m_children;
};
} // namespace VX::Data
