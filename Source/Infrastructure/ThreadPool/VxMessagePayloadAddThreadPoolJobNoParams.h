#pragma once

#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobBase.h"

namespace VX::ThreadPool
{
// Adds a job whose body takes the job's control object.
class VxMessagePayloadAddThreadPoolJobNoParams : public VxMessagePayloadAddThreadPoolJobBase
{
public:
    using VxMessagePayloadAddThreadPoolJobBase::VxMessagePayloadAddThreadPoolJobBase;

    VxJob::Body getJobFunction() const { return m_job_function; }
    void setJobFunction(VxJob::Body function) { m_job_function = std::move(function); }

private:
    VxJob::Body m_job_function;
};
} // namespace VX::ThreadPool
