#pragma once

#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxJobFunctorParams.h"

#include <memory>

namespace VX::ThreadPool
{
// A job whose body also receives a parameter object (groove processing: the index of the side).
class VxJobWithParams : public VxJob
{
public:
    using BodyWithParams = std::function<void(VxJobControlObject&, std::shared_ptr<VxJobFunctorParams>)>;

    VxJobWithParams(const juce::String& name, VX::Util::VxUuid jobId, VxJobGroupId group, BodyWithParams body,
                    std::shared_ptr<VxJobFunctorParams> params, FinishedHandler finishedHandler);

    JobStatus runJob() override;

private:
    BodyWithParams m_body_with_params;
    std::shared_ptr<VxJobFunctorParams> m_params;
};
} // namespace VX::ThreadPool
