#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupId.h"
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"
#include "Util/RaiiBase.h"

namespace VX::Data
{
// Scope object over the calling thread's change information. With an action it pushes the action onto the
// thread's stack for its lifetime: every change record made meanwhile on the thread carries it. With a group
// it makes the group the thread's current group when none is current, and clears it again at its end.
class VxNotificationChangeInfo : public Ostrel::Lib::Util::RaiiBase
{
public:
    explicit VxNotificationChangeInfo(NotificationAction action);
    explicit VxNotificationChangeInfo(ItemGroupId groupId);
    ~VxNotificationChangeInfo() override;

    // The top of the thread's stack; ProjectData_General when it is empty.
    static NotificationAction getCurrent();
    // The top with its low byte cleared; ProjectData when the stack is empty.
    static NotificationDomain getCurrentDomain();
    // The thread's current group; NotSet when none.
    static ItemGroupId getCurrentGroupId();

private:
    bool m_pushed = false;
    bool m_group_owner = false;
};
} // namespace VX::Data
