#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupLocationInfo2.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataHierachyNode.h"
#include "Components/ProjectData/VxItemId.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::Data
{
// Records which item ids belong to which item group and how the groups nest. The record is built while data
// classes are constructed: a class opens its group, its items register their ids, nested classes open and
// close their own groups, and the class closes its group. The first construction of a class decides where
// its group lies; a group that is known already re-opens where it was first registered.
//
// The open groups are per thread (each thread builds its own data classes); the hierarchy is shared by all
// threads and guarded by a mutex. Nodes and id groups handed out are read-only views: read them once the
// data classes in question have been constructed.
class VxProjectDataItemGroupHandler
{
public:
    using NodePtr = std::shared_ptr<VxProjectDataHierachyNode>;

    VxProjectDataItemGroupHandler();
    ~VxProjectDataItemGroupHandler();

    VxProjectDataItemGroupHandler(const VxProjectDataItemGroupHandler&) = delete;
    VxProjectDataItemGroupHandler& operator=(const VxProjectDataItemGroupHandler&) = delete;

    // The handler the data classes register with: the process-wide one, unless another has been put in its
    // place with replaceInstance.
    static VxProjectDataItemGroupHandler& getInstance();
    // Puts a handler in place of the process-wide one (nullptr: the process-wide one again); returns the
    // handler that was in place before, nullptr for the process-wide one. Lets tests build hierarchies of
    // their own without leaving anything behind.
    static VxProjectDataItemGroupHandler* replaceInstance(VxProjectDataItemGroupHandler* handler);

    void dataClassBegin(ItemGroupLocationInfo info);
    void dataSubClassBegin(ItemGroupLocationInfo2 info);
    void dataClassEnd(ItemGroupLocationInfo info);
    void dataSubClassEnd(ItemGroupLocationInfo2 info);
    void addItemToCurrentGroup(ItemId itemId);

    // The id group of the innermost group open on this thread. Precondition: a group is open.
    std::shared_ptr<VxProjectDataItemIdGroup> getCurrentGroup() const;
    // Whether a group is open on this thread.
    bool isGroupOpen() const;

    // The group's node; empty when the group was never opened.
    NodePtr getGroupNode(ItemGroupId groupId) const;
    // Whether a group nested below the given one (at any depth) holds the item. The group's own items do not
    // count; a group never opened holds nothing.
    bool isItemInHierachy(ItemGroupId groupId, ItemId itemId) const;
    // Whether the group is registered in the hierarchy, top-level or nested.
    bool isGroupInHierachy(ItemGroupId groupId) const;
    // The top-level nodes by ascending group id.
    std::vector<NodePtr> getTopLevelNodes() const;
    // The ids of every group opened so far, in the order of first opening.
    std::vector<ItemGroupId> getKnownGroups() const;

    // One debug line in category ProjDataTw per top-level group: its nested groups with their items.
    void logHierarchy() const;
    // The text of one top-level group's line.
    static std::string hierarchyText(const VxProjectDataHierachyNode& topLevelNode);

private:
    using NodePredicate = std::function<bool(const VxProjectDataHierachyNode&)>;

    NodePtr& currentNode() const;
    void dataClassBeginLocked(const ItemGroupLocationInfo& info);
    bool isKnownLocked(ItemGroupId groupId) const;
    NodePtr findGroupNodeLocked(ItemGroupId groupId) const;
    static NodePtr searchDepthFirst(const NodePtr& node, const NodePredicate& predicate);

    const std::uint64_t m_instance_serial;
    mutable std::mutex m_mutex;
    std::map<ItemGroupId, NodePtr> m_top_level_nodes;
    std::vector<ItemGroupId> m_known_groups;

    static std::atomic<VxProjectDataItemGroupHandler*> s_replacement;
};
} // namespace VX::Data
