#pragma once

#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Utilities/VxUuid.h"

#include <string>
#include <vector>

namespace VX::ThreadPool
{
// A job group has ended: the group, whether its stop was requested, and the ids of all its jobs.
class VxMessagePayloadAllThreadPoolGroupJobsFinished
{
public:
    VxMessagePayloadAllThreadPoolGroupJobsFinished(VxJobGroupId group, bool wasCancelled,
                                                   std::vector<VX::Util::VxUuid> jobIds)
        : m_group(group)
        , m_was_cancelled(wasCancelled)
        , m_job_ids(std::move(jobIds))
    {
    }
    virtual ~VxMessagePayloadAllThreadPoolGroupJobsFinished() = default;

    // "WasCancelled:" 0/1 + ", GroupId:" + group name + ", JobIds:" + every abbreviated id followed by ", ".
    virtual std::string toString() const;

    VxJobGroupId getGroup() const { return m_group; }
    bool wasCancelled() const { return m_was_cancelled; }
    const std::vector<VX::Util::VxUuid>& getJobIds() const { return m_job_ids; }

private:
    VxJobGroupId m_group;
    bool m_was_cancelled;
    std::vector<VX::Util::VxUuid> m_job_ids;
};
} // namespace VX::ThreadPool
