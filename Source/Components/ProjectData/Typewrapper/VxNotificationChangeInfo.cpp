/*
 * Scope objects set per-thread state, a stack of actions and one current group, and undo it in
 * their destructors; the static getters let code deeper in the call read it without a parameter.
 * The destructor pops whatever is on top, so scopes must end on the thread that made them, in
 * reverse order.
 */
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"

#include <vector>

namespace VX::Data
{
namespace
{
thread_local std::vector<NotificationAction> t_change_info_stack;
thread_local ItemGroupId t_change_info_current_group = ItemGroupId::NotSet;
} // namespace

VxNotificationChangeInfo::VxNotificationChangeInfo(NotificationAction action)
{
    t_change_info_stack.push_back(action);
    m_pushed = true;
}

VxNotificationChangeInfo::VxNotificationChangeInfo(ItemGroupId groupId)
{
    // With group A current, a scope for B leaves A in place and, not being the owner, does not
    // clear it at its end.
    if (t_change_info_current_group == ItemGroupId::NotSet)
    {
        t_change_info_current_group = groupId;
        m_group_owner = true;
    }
}

VxNotificationChangeInfo::~VxNotificationChangeInfo()
{
    if (m_pushed && !t_change_info_stack.empty())
        t_change_info_stack.pop_back();
    if (m_group_owner)
        t_change_info_current_group = ItemGroupId::NotSet;
}

NotificationAction VxNotificationChangeInfo::getCurrent()
{
    return t_change_info_stack.empty() ? NotificationAction::ProjectData_General : t_change_info_stack.back();
}

NotificationDomain VxNotificationChangeInfo::getCurrentDomain()
{
    return domainOf(getCurrent());
}

ItemGroupId VxNotificationChangeInfo::getCurrentGroupId()
{
    return t_change_info_current_group;
}
} // namespace VX::Data
