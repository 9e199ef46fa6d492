#pragma once

#include "Components/ProjectData/Typewrapper/ItemGroupId.h"
#include "Components/ProjectData/VxItemId.h"
#include "Typewrapper/TypewrapperTypes.h"

#include <memory>
#include <vector>

namespace VX::Data
{
// What a change-notification client says it reacts to. The dispatcher does not read it: every client hears
// of every change and selects for itself.
class VxNotificationProfile
{
public:
    struct Entry
    {
        int m_action = 0;
        int m_source = Ostrel::Typewrapper::ChangeOrigin::NotSet;
        std::vector<ItemGroupId> m_item_id_groups;
        bool m_all_items = false;
        std::vector<ItemId> m_item_ids;
        std::vector<ItemId> m_additional_item_ids;
    };

    // A new entry with the defaults above, appended to the profile; fill it through the pointer.
    std::shared_ptr<Entry> createEntry()
    {
        m_entries.push_back(std::make_shared<Entry>());
        return m_entries.back();
    }

    const std::vector<std::shared_ptr<Entry>>& getEntries() const { return m_entries; }

private:
    std::vector<std::shared_ptr<Entry>> m_entries;
};
} // namespace VX::Data
