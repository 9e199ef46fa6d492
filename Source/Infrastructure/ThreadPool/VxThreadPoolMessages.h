#pragma once

#include "Infrastructure/ThreadPool/VxMessage.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobNoParams.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobWithParams.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadStartThreadPoolJob.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadStopAllThreadPoolJobsOfGroup.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadThreadPoolJobControlObject.h"

namespace VX::ThreadPool
{
// The messages of the thread-pool family, one type per handled id.
using VxTPMessageAddJobNoParam = VxMessage<AddJobNoParam, VxMessagePayloadAddThreadPoolJobNoParams, VxMessageFlags<0>>;
using VxTPMessageAddJobWithParam =
    VxMessage<AddJobWithParam, VxMessagePayloadAddThreadPoolJobWithParams, VxMessageFlags<0>>;
using VxTPMessageStartJob = VxMessage<StartJob, VxMessagePayloadStartThreadPoolJob, VxMessageFlags<0>>;
using VxTPMessageJobFinished = VxMessage<JobFinished, VxMessagePayloadThreadPoolJobControlObject, VxMessageFlags<0>>;
using VxTPMessageCancelAllJobsInGroup =
    VxMessage<CancelAllJobsInGroup, VxMessagePayloadStopAllThreadPoolJobsOfGroup, VxMessageFlags<0>>;
using VxTPMessageCancelAllJobs = VxMessage<CancelAllJobs, VxMessageEmptyPayload, VxMessageFlags<0>>;
} // namespace VX::ThreadPool
