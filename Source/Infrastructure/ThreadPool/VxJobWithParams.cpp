/*
 * Runs a body together with the parameter object stored at construction, passing it the job's own
 * control object.
 */
#include "Infrastructure/ThreadPool/VxJobWithParams.h"

#include "Util/FinalAction.h"

namespace VX::ThreadPool
{
VxJobWithParams::VxJobWithParams(const juce::String& name, VX::Util::VxUuid jobId, VxJobGroupId group,
                                 BodyWithParams body, std::shared_ptr<VxJobFunctorParams> params,
                                 FinishedHandler finishedHandler)
    : VxJob(name, jobId, group, std::move(finishedHandler))
    , m_body_with_params(std::move(body))
    , m_params(std::move(params))
{
}

juce::ThreadPoolJob::JobStatus VxJobWithParams::runJob()
{
    // Set up before the body starts, so that the job is marked as no longer running however runJob
    // is left.
    Ostrel::Lib::Util::FinalAction markFinishedRunning([this] { setFinishedRunning(); });
    runInScope(
        VX_SOURCE_LOCATION(),
        [this] {
            // Calling an empty std::function would throw.
            if (m_body_with_params)
                m_body_with_params(getControlObject(), m_params);
        },
        false);
    return jobHasFinished;
}
} // namespace VX::ThreadPool
