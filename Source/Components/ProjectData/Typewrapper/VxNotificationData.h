#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupId.h"
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"
#include "Components/ProjectData/VxItemId.h"

#include <string>
#include <vector>

namespace VX::Data
{
// One change announced to the change-notification clients: an item record or a group record. The action and
// the domain are those of the making thread's change information at the moment the record is made.
class VxNotificationData
{
public:
    enum Kind : int
    {
        ItemKind = 0,
        GroupKind = 1
    };

    virtual ~VxNotificationData() = default;

    // "Source:Setter(3), Options:SendNotification(1), Action:ProjectData_General(256), Domain:ProjectData(256)"
    virtual std::string toString() const;
    virtual bool containsAnyItem(const std::vector<ItemId>& itemIds) const = 0;
    virtual bool containsItem(ItemId itemId) const = 0;
    virtual bool isGroup(ItemGroupId groupId) const = 0;

    int getKind() const { return m_kind; }
    int getSource() const { return m_source; }
    int getOptions() const { return m_options; }
    NotificationAction getAction() const { return m_action; }
    NotificationDomain getDomain() const { return m_domain; }
    // Never set by this program; a client that finds it set treats a change outside its items as an error.
    bool getCheckFlag() const { return m_check_flag; }
    void setCheckFlag(bool checkFlag) { m_check_flag = checkFlag; }

protected:
    VxNotificationData(int kind, int source, int options);

private:
    int m_kind;
    int m_source;
    int m_options;
    NotificationAction m_action;
    NotificationDomain m_domain;
    bool m_check_flag = false;
};
} // namespace VX::Data
