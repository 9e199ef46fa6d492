/*
 * Wraps requests to the thread pool into messages and hands them to the registered thread-pool
 * thread. The calls return once the message is handed over, so a caller must not assume that the
 * job has started or that the group has stopped by then.
 */
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"

#include "Infrastructure/ThreadPool/VxIThreadPoolMessageThread.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::ThreadPool
{
void queueThreadPoolMessage(std::shared_ptr<VxMessageBase> message)
{
    InterfaceManager::getTypedInterface<VxIThreadPoolMessageThread>()->queueMessage(message);
}

void startThreadPoolJob(const VX::Util::VxUuid& jobId)
{
    queueThreadPoolMessage(std::make_shared<VxTPMessageStartJob>(VxMessagePayloadStartThreadPoolJob(jobId)));
}

void stopAllThreadPoolJobsOfGroup(VxJobGroupId group, VxSourceLocationInfo location)
{
    queueThreadPoolMessage(std::make_shared<VxTPMessageCancelAllJobsInGroup>(
        VxMessagePayloadStopAllThreadPoolJobsOfGroup(group, std::move(location))));
}
} // namespace VX::ThreadPool
