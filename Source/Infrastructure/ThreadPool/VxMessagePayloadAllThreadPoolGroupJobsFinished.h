#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Utilities/VxUuid.h"

#include <string>
#include <vector>

namespace VX::ThreadPool
{
// A job group has ended: the group, whether its stop was requested, and the ids of all its jobs.
class VxMessagePayloadAllThreadPoolGroupJobsFinished
    : public VxMessagePayloadParameterTemplate<VxJobGroupId, bool, std::vector<VX::Util::VxUuid>>
{
public:
    VxMessagePayloadAllThreadPoolGroupJobsFinished(VxJobGroupId group, bool wasCancelled,
                                                   std::vector<VX::Util::VxUuid> jobIds)
        : VxMessagePayloadParameterTemplate<VxJobGroupId, bool, std::vector<VX::Util::VxUuid>>(group, wasCancelled,
                                                                                              std::move(jobIds))
    {
    }

    // "WasCancelled:" 0/1 + ", GroupId:" + group name + ", JobIds:" + every abbreviated id followed by ", ".
    std::string toString() const override;

    VxJobGroupId getGroup() const { return getParameter<0>(); }
    bool wasCancelled() const { return getParameter<1>(); }
    std::vector<VX::Util::VxUuid> getJobIds() const { return getParameter<2>(); }
};
} // namespace VX::ThreadPool
