#pragma once

#include "Infrastructure/Threading/VxApplicationThread.h"
#include "Infrastructure/Threading/VxEvent_NamedConditionVariable.h"

#include <memory>
#include <string>

namespace VX::Messaging
{
class VxIMessaging;
class VxMessageFilterManager;

// Sleeps until woken, then lets the filter manager send back the held messages whose filters no longer hold
// them. Wake-ups that come while a pass runs are kept by the event and collapse into the next pass.
class VxMessageFilterThread : public Threading::VxApplicationThread
{
public:
    // Why the thread is woken; every reason wakes the same pass.
    enum class WakeReason : int
    {
        StateEntry = 1,
        StateExit = 2,
        MessageDelivered = 8
    };

    // The facade is not owned; it hands out the filter manager when the thread starts its work.
    explicit VxMessageFilterThread(VxIMessaging* facade);
    ~VxMessageFilterThread() override;

    void wakeUp(WakeReason reason);

    void requestStop() override;
    void threadFunction() override;
    Lifecycle::VxAsyncTaskId getThreadType() const override;
    std::string getName() const override;

private:
    void runPass();

    Threading::VxEvent_NamedConditionVariable m_event;
    std::shared_ptr<VxMessageFilterManager> m_filter_manager;
    VxIMessaging* m_facade;
};
} // namespace VX::Messaging
