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
};
} // namespace VX::ThreadPool
