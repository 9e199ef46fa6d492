/*
 * Stores callbacks as shared slots, so the stored entry and the copies handed to deliveries refer
 * to one slot, and retiring it on removal reaches them all.
 */
#include "Infrastructure/Messaging/VxMessageCallbackRegistry.h"

#include <algorithm>
#include <utility>

namespace VX::Messaging
{
void VxMessageCallbackRegistry::addCallback(std::int32_t id, void* receiver, Callback callback)
{
    m_callbacks[id].push_back({std::make_shared<VxMessageCallbackSlot>(std::move(callback)), receiver});
}

int VxMessageCallbackRegistry::removeCallbacksOfReceiver(void* receiver, std::vector<Slot>* removed)
{
    int count = 0;
    for (auto& [id, entries] : m_callbacks)
    {
        // A partition keeps the removed entries intact behind newEnd, where their slots are still
        // needed: removing A from A1 B1 A2 gives B1 | A1 A2 and a count of 2.
        const auto newEnd = std::stable_partition(entries.begin(), entries.end(),
                                                  [receiver](const Entry& entry) { return entry.receiver != receiver; });
        for (auto entry = newEnd; entry != entries.end(); ++entry)
        {
            entry->slot->retire();
            if (removed != nullptr)
                removed->push_back(entry->slot);
            ++count;
        }
        entries.erase(newEnd, entries.end());
    }
    return count;
}

bool VxMessageCallbackRegistry::isEmpty() const
{
    return std::all_of(m_callbacks.begin(), m_callbacks.end(),
                       [](const auto& idAndEntries) { return idAndEntries.second.empty(); });
}

bool VxMessageCallbackRegistry::getCallbacks(std::int32_t id, std::vector<Callback>& callbacks) const
{
    const auto found = m_callbacks.find(id);
    if (found == m_callbacks.end())
        return false;
    callbacks.clear();
    // Each copy shares ownership of its slot, which therefore outlives the erased entry until the
    // delivery drops the copy.
    for (const auto& entry : found->second)
        callbacks.push_back([slot = entry.slot](const juce::Message& message) { slot->call(message); });
    return true;
}
} // namespace VX::Messaging
