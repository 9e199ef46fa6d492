/*
 * Sorts messages by id into those delivered and those a filter takes, and later hands held ones
 * back. Both paths use the same lookup and the same condition test; the cache shared with the
 * filters' actions links them.
 */
#include "Infrastructure/Messaging/Filter/VxMessageFilterManager.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/Filter/VxMessageCache.h"
#include "Infrastructure/Messaging/Filter/VxMessageFilter.h"
#include "Infrastructure/Messaging/VxMessageBase.h"

#include <mutex>
#include <utility>
#include <vector>

namespace VX::Messaging
{
VxMessageFilterManager::VxMessageFilterManager(std::shared_ptr<VxMessageCache> cache, Filters filters)
    : m_filters(std::move(filters))
    , m_cache(std::move(cache))
{
}

bool VxMessageFilterManager::filterMessage(VxMessageBase& message)
{
    auto* filter = findFilter(message);
    if (filter == nullptr || !conditionsHold(*filter))
        return false;
    // The cache lock is not taken here, so an action that adds to the cache must lock it itself.
    filter->getAction()(message);
    return true;
}

void VxMessageFilterManager::resendCachedMessages()
{
    // Released on every way out, also when a condition or an action throws.
    std::unique_lock<VxMessageCache> lock(*m_cache);

    // Collected first and removed after the walk, because remove would invalidate the loop's
    // iterator. If a, b, c are held and just b's conditions fail, b is resent and a, c stay in
    // order.
    std::vector<VxMessageBase*> released;
    for (auto entry = m_cache->begin(); entry != m_cache->end(); ++entry)
    {
        auto* message = *entry;
        auto* filter = findFilter(*message);
        // A filter without conditions never lets its messages go.
        if (filter == nullptr || filter->getConditions().empty() || conditionsHold(*filter))
            continue;

        released.push_back(message);
        StringConcatCustom text;
        text.appendCString("Sending cached message: ");
        text.append(message->toString());
        logMessage(LogLevelDebug, VxLogCategory::Messaging, text);
        // Runs with the cache lock held, so the action must not lock the cache again on this
        // thread.
        filter->getResendAction()(message);
    }

    for (auto* message : released)
        m_cache->remove(message);
}

bool VxMessageFilterManager::conditionsHold(VxMessageFilter& filter)
{
    bool allTrue = true;
    for (const auto& condition : filter.getConditions())
        allTrue = condition() && allTrue;
    return allTrue;
}

VxMessageFilter* VxMessageFilterManager::findFilter(const VxMessageBase& message) const
{
    const auto found = m_filters.find(static_cast<std::int32_t>(message.getMessageId()));
    return found == m_filters.end() ? nullptr : found->second.get();
}
} // namespace VX::Messaging
