/*
 * Describes the job from name, id and group alone, as the payload holds no job state.
 */
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobBase.h"

#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

namespace VX::ThreadPool
{
std::string VxMessagePayloadAddThreadPoolJobBase::toString() const
{
    return VxThreadPoolLogging::getJobDescriptionWithoutState(m_name, m_job_id, m_group);
}
} // namespace VX::ThreadPool
