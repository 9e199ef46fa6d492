#pragma once

#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Infrastructure/ThreadPool/VxMessageBase.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Utilities/VxUuid.h"

#include <memory>

namespace VX::ThreadPool
{
// Queues the message on the thread-pool thread. Throws "Interface not found: " when no thread-pool thread
// is registered; nothing is queued then.
void queueThreadPoolMessage(std::shared_ptr<VxMessageBase> message);
// Queues StartJob for the job.
void startThreadPoolJob(const VX::Util::VxUuid& jobId);
// Queues CancelAllJobsInGroup for the group with the caller's location.
void stopAllThreadPoolJobsOfGroup(VxJobGroupId group, VxSourceLocationInfo location);
} // namespace VX::ThreadPool
