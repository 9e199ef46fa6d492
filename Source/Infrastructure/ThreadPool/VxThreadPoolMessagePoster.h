#pragma once

#include "Infrastructure/ThreadPool/VxIThreadPoolAnnouncer.h"

namespace VX::ThreadPool
{
// Announces finished jobs and groups with the application messages ThreadPoolJobFinished (43) and
// AllThreadPoolGroupJobsFinished (44), posted asynchronously to the message thread.
class VxThreadPoolMessagePoster : public VxIThreadPoolAnnouncer
{
public:
    void announceJobFinished(const VxJobControlObject& control) override;
    void announceGroupFinished(VxJobGroupId group, bool wasCancelled, std::vector<VX::Util::VxUuid> jobIds) override;
};
} // namespace VX::ThreadPool
