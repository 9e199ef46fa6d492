#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <memory>

namespace VX::Messaging
{
class VxMessageCache;
class VxMessageFilterManager;
class VxMessageFilterThread;

// The messaging facade: owner of the message cache, the message filter manager and the filter thread.
class VxIMessaging : public Interfaceable, public InterfaceClass<VxIMessaging>
{
public:
    ~VxIMessaging() override = default;
    void setRunLevel(RunLevel runLevel) override = 0;
    virtual std::shared_ptr<VxMessageFilterManager> getMessageFilterManager() = 0;
    virtual std::shared_ptr<VxMessageCache> getMessageCache() = 0;
    virtual std::shared_ptr<VxMessageFilterThread> getMessageFilterThread() = 0;
};
} // namespace VX::Messaging
