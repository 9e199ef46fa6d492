/*
 * Bundles a job body with the parameter object it is to receive.
 */
#pragma once

#include "Infrastructure/ThreadPool/VxJobWithParams.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobBase.h"

namespace VX::ThreadPool
{
// Adds a groove-processing job whose body also takes a parameter object.
class VxMessagePayloadAddThreadPoolJobWithParams : public VxMessagePayloadAddThreadPoolJobBase
{
public:
    // The group is fixed here, so a stop of GrooveProcessing covers each job added this way.
    VxMessagePayloadAddThreadPoolJobWithParams(juce::String name, VX::Util::VxUuid jobId)
        : VxMessagePayloadAddThreadPoolJobBase(std::move(name), jobId, GrooveProcessing)
    {
    }

    VxJobWithParams::BodyWithParams getJobFunction() const { return m_job_function; }
    void setJobFunction(VxJobWithParams::BodyWithParams function) { m_job_function = std::move(function); }
    // Shares the object instead of copying it: a change made through one pointer is seen by all
    // holders.
    std::shared_ptr<VxJobFunctorParams> getParams() const { return m_params; }
    void setParams(std::shared_ptr<VxJobFunctorParams> params) { m_params = std::move(params); }

private:
    // Empty until setJobFunction is called; VxJobWithParams::runJob skips an empty body.
    VxJobWithParams::BodyWithParams m_job_function;
    std::shared_ptr<VxJobFunctorParams> m_params;
};
} // namespace VX::ThreadPool
