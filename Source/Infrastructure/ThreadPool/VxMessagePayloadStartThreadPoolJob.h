#pragma once

#include "Utilities/VxUuid.h"

#include <string>

namespace VX::ThreadPool
{
// The id of the job to start.
class VxMessagePayloadStartThreadPoolJob
{
public:
    explicit VxMessagePayloadStartThreadPoolJob(VX::Util::VxUuid jobId)
        : m_job_id(jobId)
    {
    }
    virtual ~VxMessagePayloadStartThreadPoolJob() = default;

    // " JobId: " and the abbreviated id.
    virtual std::string toString() const { return " JobId: " + m_job_id.getAbbreviatedString(); }

    const VX::Util::VxUuid& getJobId() const { return m_job_id; }

private:
    VX::Util::VxUuid m_job_id;
};
} // namespace VX::ThreadPool
