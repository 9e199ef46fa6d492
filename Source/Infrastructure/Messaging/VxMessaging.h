#pragma once

#include "Infrastructure/Messaging/VxIMessaging.h"

namespace VX::Messaging
{
// Creates the message cache, the filter manager over it and the filter thread, and starts the thread;
// on destruction stops the thread and waits for its end.
class VxMessaging : public VxIMessaging
{
public:
    VxMessaging();
    ~VxMessaging() override;
    VxMessaging(const VxMessaging&) = delete;
    VxMessaging& operator=(const VxMessaging&) = delete;

    void setRunLevel(RunLevel runLevel) override;
    std::shared_ptr<VxMessageFilterManager> getMessageFilterManager() override;
    std::shared_ptr<VxMessageCache> getMessageCache() override;
    std::shared_ptr<VxMessageFilterThread> getMessageFilterThread() override;

private:
    std::shared_ptr<VxMessageFilterManager> m_filter_manager;
    std::shared_ptr<VxMessageCache> m_cache;
    std::shared_ptr<VxMessageFilterThread> m_filter_thread;
};
} // namespace VX::Messaging
