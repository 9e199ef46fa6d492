/*
 * Grows a tree of item groups while data classes are constructed and answers questions about it by
 * depth-first search. Opening a group makes its node the current one of the calling thread, items
 * register with that node, and closing steps back to the parent, so begin and end calls must pair
 * up like brackets. The current nodes lie in a thread-local map keyed by the handler's serial and
 * need no lock, while the tree and the list of known groups are shared between threads and guarded
 * by m_mutex.
 */
#include "Components/ProjectData/Typewrapper/VxProjectDataItemGroupHandler.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"

#include <unordered_map>

namespace VX::Data
{
namespace
{
// A handler's key in the thread-local map must not recur: an entry left on another thread would
// otherwise be taken for that of a later handler, which could happen if the key were the address.
std::uint64_t nextInstanceSerial()
{
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// The innermost open group of each handler on the calling thread.
thread_local std::unordered_map<std::uint64_t, VxProjectDataItemGroupHandler::NodePtr> t_current_nodes;

// Lists a group's items before its nested groups, three spaces deeper per level: at depth 2 the
// indent is six spaces. The items of the node passed in are not written, just those of the groups
// below it.
void appendHierarchyLines(const VxProjectDataHierachyNode& node, int depth, std::string& text)
{
    for (const auto& child : node.getChildren())
    {
        const std::string indent(static_cast<std::size_t>(depth) * 3, ' ');
        text += indent + " + " + std::string(getEnumValueName(child->getGroupId())) + "\n";
        for (const auto itemId : child->getItemIdGroup()->getItemIds())
            text += indent + "   - " + std::string(getEnumValueName(itemId)) + "\n";
        appendHierarchyLines(*child, depth + 1, text);
    }
}
} // namespace

std::atomic<VxProjectDataItemGroupHandler*> VxProjectDataItemGroupHandler::s_replacement{nullptr};

VxProjectDataItemGroupHandler::VxProjectDataItemGroupHandler()
    : m_instance_serial(nextInstanceSerial())
{
}

VxProjectDataItemGroupHandler::~VxProjectDataItemGroupHandler()
{
    t_current_nodes.erase(m_instance_serial);
    // Parents, children and the top-level self links hold each other: cut them so the nodes are freed.
    std::vector<NodePtr> pending;
    for (auto& [groupId, node] : m_top_level_nodes)
        pending.push_back(node);
    // An explicit list replaces recursion. Each node is moved out of the list before its children
    // are appended, because the insertion may reallocate the list, and the local pointer keeps the
    // node alive while its links are cut.
    while (!pending.empty())
    {
        auto node = std::move(pending.back());
        pending.pop_back();
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
        node->m_children.clear();
        node->m_parent.reset();
        node->m_top_level_node.reset();
    }
}

VxProjectDataItemGroupHandler& VxProjectDataItemGroupHandler::getInstance()
{
    if (auto* replacement = s_replacement.load())
        return *replacement;
    static VxProjectDataItemGroupHandler instance;
    return instance;
}

VxProjectDataItemGroupHandler* VxProjectDataItemGroupHandler::replaceInstance(VxProjectDataItemGroupHandler* handler)
{
    return s_replacement.exchange(handler);
}

VxProjectDataItemGroupHandler::NodePtr& VxProjectDataItemGroupHandler::currentNode() const
{
    // operator[] adds an empty entry on a thread's first request, so callers can assign through
    // the reference, and an empty pointer means that no group is open.
    return t_current_nodes[m_instance_serial];
}

void VxProjectDataItemGroupHandler::dataClassBegin(ItemGroupLocationInfo info)
{
    std::lock_guard lock(m_mutex);
    dataClassBeginLocked(info);
}

// The caller must hold m_mutex. The mutex is not recursive, which is why dataSubClassBegin comes
// here instead of calling dataClassBegin under its own lock.
void VxProjectDataItemGroupHandler::dataClassBeginLocked(const ItemGroupLocationInfo& info)
{
    auto& current = currentNode();
    const auto groupId = info.getGroupId();
    if (isKnownLocked(groupId))
    {
        // A known group re-opens where it was first registered; with no group open it stays closed.
        if (current)
            current = findGroupNodeLocked(groupId);
        return;
    }

    m_known_groups.push_back(groupId);
    auto node = std::make_shared<VxProjectDataHierachyNode>(info, current);
    if (current)
    {
        current->m_children.push_back(node);
    }
    else
    {
        node->m_top_level_node = node;
        m_top_level_nodes[groupId] = node;
    }
    current = std::move(node);
}

void VxProjectDataItemGroupHandler::dataSubClassBegin(ItemGroupLocationInfo2 info)
{
    std::lock_guard lock(m_mutex);
    const auto group_node = findGroupNodeLocked(info.getBaseGroupId());
    VX_ASSERT(group_node.operator bool());
    if (!group_node)
        return;

    dataClassBeginLocked(info);
    // Empty when the group was known already and no group was open; there is then nothing to fill.
    if (const auto& current = currentNode())
    {
        auto& itemIds = current->m_item_id_group->m_item_ids;
        const auto& baseIds = group_node->m_item_id_group->m_item_ids;
        // In a newly opened group the base ids come before the class's own items, which register
        // later: after a base with two ids, the first new item is the third.
        itemIds.insert(itemIds.end(), baseIds.begin(), baseIds.end());
    }
}

void VxProjectDataItemGroupHandler::dataClassEnd(ItemGroupLocationInfo info)
{
    std::lock_guard lock(m_mutex);
    auto& current = currentNode();
    if (!current)
        return;
    // The copy keeps the node alive while current is overwritten with the parent stored inside it.
    const auto current_group = current;
    VX_ASSERT(current_group->getGroupId() == info.m_group_id);
    current = current_group->getParent();
}

void VxProjectDataItemGroupHandler::dataSubClassEnd(ItemGroupLocationInfo2 info)
{
    dataClassEnd(static_cast<ItemGroupLocationInfo>(info));
}

void VxProjectDataItemGroupHandler::addItemToCurrentGroup(ItemId itemId)
{
    std::lock_guard lock(m_mutex);
    const auto& current = currentNode();
    // An item built while no group is open is left unrecorded, and below an id registered again
    // keeps its first place.
    if (!current)
        return;
    auto& itemIds = current->m_item_id_group->m_item_ids;
    if (std::find(itemIds.begin(), itemIds.end(), itemId) == itemIds.end())
        itemIds.push_back(itemId);
}

std::shared_ptr<VxProjectDataItemIdGroup> VxProjectDataItemGroupHandler::getCurrentGroup() const
{
    // Named like the member it stands for: the name is part of the assertion text.
    const auto& m_current_node_ptr = currentNode();
    VX_PRECONDITION(m_current_node_ptr.operator bool());
    return m_current_node_ptr ? m_current_node_ptr->getItemIdGroup() : nullptr;
}

bool VxProjectDataItemGroupHandler::isGroupOpen() const
{
    return currentNode() != nullptr;
}

VxProjectDataItemGroupHandler::NodePtr VxProjectDataItemGroupHandler::getGroupNode(ItemGroupId groupId) const
{
    std::lock_guard lock(m_mutex);
    return findGroupNodeLocked(groupId);
}

bool VxProjectDataItemGroupHandler::isItemInHierachy(ItemGroupId groupId, ItemId itemId) const
{
    std::lock_guard lock(m_mutex);
    const auto groupNode = findGroupNodeLocked(groupId);
    if (!groupNode)
        return false;
    const auto holdsItem = [itemId](const VxProjectDataHierachyNode& node) {
        return node.getItemIdGroup()->containsItem(itemId);
    };
    for (const auto& child : groupNode->getChildren())
        if (searchDepthFirst(child, holdsItem))
            return true;
    return false;
}

bool VxProjectDataItemGroupHandler::isGroupInHierachy(ItemGroupId groupId) const
{
    std::lock_guard lock(m_mutex);
    return findGroupNodeLocked(groupId) != nullptr;
}

std::vector<VxProjectDataItemGroupHandler::NodePtr> VxProjectDataItemGroupHandler::getTopLevelNodes() const
{
    std::lock_guard lock(m_mutex);
    std::vector<NodePtr> nodes;
    for (const auto& [groupId, node] : m_top_level_nodes)
        nodes.push_back(node);
    return nodes;
}

std::vector<ItemGroupId> VxProjectDataItemGroupHandler::getKnownGroups() const
{
    std::lock_guard lock(m_mutex);
    return m_known_groups;
}

void VxProjectDataItemGroupHandler::logHierarchy() const
{
    std::vector<std::string> texts;
    {
        // Texts are collected under the lock and logged after it is released, so slow logging
        // holds up no other thread.
        std::lock_guard lock(m_mutex);
        for (const auto& [groupId, node] : m_top_level_nodes)
            texts.push_back(hierarchyText(*node));
    }
    for (const auto& text : texts)
    {
        StringConcatCustom line;
        line.append(text);
        logMessage(LogLevelDebug, VxLogCategory::ProjDataTw, line);
    }
}

std::string VxProjectDataItemGroupHandler::hierarchyText(const VxProjectDataHierachyNode& topLevelNode)
{
    std::string text = "\n" + std::string(getEnumValueName(topLevelNode.getGroupId())) + "\n";
    appendHierarchyLines(topLevelNode, 1, text);
    return text + "\n";
}

bool VxProjectDataItemGroupHandler::isKnownLocked(ItemGroupId groupId) const
{
    return std::find(m_known_groups.begin(), m_known_groups.end(), groupId) != m_known_groups.end();
}

// The caller must hold m_mutex. A group gets one node only, since known groups are not registered
// again, so the first match is the only one.
VxProjectDataItemGroupHandler::NodePtr VxProjectDataItemGroupHandler::findGroupNodeLocked(ItemGroupId groupId) const
{
    const auto hasGroupId = [groupId](const VxProjectDataHierachyNode& node) {
        return node.getItemIdGroup()->getGroupId() == groupId;
    };
    for (const auto& [topLevelId, node] : m_top_level_nodes)
        if (auto found = searchDepthFirst(node, hasGroupId))
            return found;
    return nullptr;
}

VxProjectDataItemGroupHandler::NodePtr VxProjectDataItemGroupHandler::searchDepthFirst(const NodePtr& node,
                                                                                      const NodePredicate& predicate)
{
    // The node is tested before its children, so an enclosing group is found ahead of the groups
    // nested in it.
    if (predicate(*node))
        return node;
    for (const auto& child : node->getChildren())
        if (auto found = searchDepthFirst(child, predicate))
            return found;
    return nullptr;
}
} // namespace VX::Data
