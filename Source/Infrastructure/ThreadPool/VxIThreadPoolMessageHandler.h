#pragma once

#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"

#include <memory>

namespace VX::ThreadPool
{
// The receiver of the thread-pool messages that the thread-pool thread dispatches, one operation per kind.
class VxIThreadPoolMessageHandler
{
public:
    virtual ~VxIThreadPoolMessageHandler() = default;
    virtual void handleMessage(std::shared_ptr<VxTPMessageAddJobNoParam> message) = 0;
    virtual void handleMessage(std::shared_ptr<VxTPMessageAddJobWithParam> message) = 0;
    virtual void handleMessage(std::shared_ptr<VxTPMessageStartJob> message) = 0;
    virtual void handleMessage(std::shared_ptr<VxTPMessageJobFinished> message) = 0;
    virtual void handleMessage(std::shared_ptr<VxTPMessageCancelAllJobsInGroup> message) = 0;
    virtual void handleMessage(std::shared_ptr<VxTPMessageCancelAllJobs> message) = 0;
};
} // namespace VX::ThreadPool
