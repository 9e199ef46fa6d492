#include "Infrastructure/Messaging/VxMessageCallbackRegistry.h"

#include <algorithm>

namespace VX::Messaging
{
void VxMessageCallbackRegistry::addCallback(std::int32_t id, void* receiver, Callback callback)
{
    m_callbacks[id].push_back({std::move(callback), receiver});
}

int VxMessageCallbackRegistry::removeCallbacksOfReceiver(void* receiver)
{
    int removed = 0;
    for (auto& [id, entries] : m_callbacks)
    {
        const auto newEnd = std::remove_if(entries.begin(), entries.end(),
                                           [receiver](const Entry& entry) { return entry.receiver == receiver; });
        removed += static_cast<int>(std::distance(newEnd, entries.end()));
        entries.erase(newEnd, entries.end());
    }
    return removed;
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
    for (const auto& entry : found->second)
        callbacks.push_back(entry.callback);
    return true;
}
} // namespace VX::Messaging
