#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupId.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Util/RaiiBase.h"

namespace VX::Data
{
// Bundles the changes of an item group made on the calling thread: while it lives, the items' own records
// reach no client; when it ends, one group record is sent. Only the outermost context's record arrives
// (an inner one ends while propagation is still off), and it names the outermost context's group.
// The dispatcher must still be registered when the context ends; a failure there is reported, not thrown.
class VxProjectDataGroupChangeContext : public Ostrel::Lib::Util::RaiiBase
{
public:
    explicit VxProjectDataGroupChangeContext(ItemGroupId groupId);
    ~VxProjectDataGroupChangeContext() override;

private:
    void reportGroupChange();

    VxProjectDataChangePropagationInhibitor m_inhibitor{VxProjectDataChangePropagationInhibitor::Passive};
    VxNotificationChangeInfo m_group_scope;
    bool m_reported = false;
};
} // namespace VX::Data
