#pragma once

#include "Infrastructure/ThreadPool/VxJobControlObject.h"

#include <vector>

namespace VX::ThreadPool
{
// How job groups tell the application that a job (ThreadPoolJobFinished) or a whole group
// (AllThreadPoolGroupJobsFinished) has ended.
class VxIThreadPoolAnnouncer
{
public:
    virtual ~VxIThreadPoolAnnouncer() = default;
    virtual void announceJobFinished(const VxJobControlObject& control) = 0;
    virtual void announceGroupFinished(VxJobGroupId group, bool wasCancelled,
                                       std::vector<VX::Util::VxUuid> jobIds) = 0;
};
} // namespace VX::ThreadPool
