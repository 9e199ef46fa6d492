#pragma once

#include "Infrastructure/Threading/VxApplicationThread.h"
#include "Infrastructure/ThreadPool/VxMessageBase.h"

#include <memory>

namespace VX::ThreadPool
{
// The thread-pool thread: takes thread-pool messages from any thread and hands them to the pool one at a
// time, in the order they were queued.
class VxIThreadPoolMessageThread : public Threading::VxApplicationThread,
                                   public InterfaceClass<VxIThreadPoolMessageThread>
{
public:
    ~VxIThreadPoolMessageThread() override = default;
    virtual void queueMessage(std::shared_ptr<VxMessageBase> message) = 0;
    // Returns once every message queued before the call has been handed to the pool or dismissed. The thread
    // must have been started; on the thread itself it returns at once, as the thread cannot wait for itself.
    virtual void waitUntilQueuedMessagesHandled() = 0;
};
} // namespace VX::ThreadPool
