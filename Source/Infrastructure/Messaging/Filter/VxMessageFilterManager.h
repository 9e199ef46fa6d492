#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

class VxMessageBase;

namespace VX::Messaging
{
class VxMessageCache;
class VxMessageFilter;

// Keeps the message filters, one per message id, and runs both of their checks: on delivery (does a filter
// take the message?) and on the filter thread (which held messages go back to their filters' resend
// actions?). The filters are fixed at construction, so both checks read them without a lock.
class VxMessageFilterManager
{
public:
    using Filters = std::unordered_map<std::int32_t, std::shared_ptr<VxMessageFilter>>;

    explicit VxMessageFilterManager(std::shared_ptr<VxMessageCache> cache, Filters filters = {});

    // True when the filter of the message's id took it: every one of its conditions was asked and all were
    // true; the filter's action then has the message.
    bool filterMessage(VxMessageBase& message);

    // Under the cache lock: hands each held message whose filter's conditions are no longer all true to the
    // filter's resend action, then removes those messages from the cache. A resend action must leave its
    // message alive until the pass has ended: the removal names it in its log line.
    void resendCachedMessages();

private:
    // Asks every condition, also after one was false.
    static bool conditionsHold(VxMessageFilter& filter);
    VxMessageFilter* findFilter(const VxMessageBase& message) const;

    Filters m_filters;
    std::shared_ptr<VxMessageCache> m_cache;
};
} // namespace VX::Messaging
