// Texts of the payloads of the thread-pool messages.
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobBase.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAllThreadPoolGroupJobsFinished.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadStopAllThreadPoolJobsOfGroup.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadThreadPoolJobControlObject.h"
#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

namespace VX::ThreadPool
{
// A job that is still being added has no control object to read, so the description carries
// placeholders for state and flags.
std::string VxMessagePayloadAddThreadPoolJobBase::toString() const
{
    return VxThreadPoolLogging::getJobDescriptionWithoutState(m_name, m_job_id, m_group);
}

// The description is built here, so it shows the job's state and flags as they were when the
// message was created, not when it is handled or logged. A control object without an owner gets an
// empty name.
VxMessagePayloadThreadPoolJobControlObject::VxMessagePayloadThreadPoolJobControlObject(
    const VxJobControlObject& control)
    : VxMessagePayloadParameterTemplate<VxJobControlObject, juce::String>(
          control, control.getOwner() != nullptr ? control.getOwner()->getJobName() : juce::String())
    , m_description(VxThreadPoolLogging::getJobDescription(control))
{
}

std::string VxMessagePayloadStopAllThreadPoolJobsOfGroup::toString() const
{
    return " GroupId:" + VxThreadPoolLogging::getJobGroupIdAsString(getGroup()) + ", Location:" + getLocation().toString();
}

// Two ids give, for example, "WasCancelled:1, GroupId:LoadProject, JobIds:a, b, " with a trailing
// separator; an empty list ends the text after "JobIds:".
std::string VxMessagePayloadAllThreadPoolGroupJobsFinished::toString() const
{
    std::string text = "WasCancelled:";
    text += wasCancelled() ? "1" : "0";
    text += ", GroupId:" + VxThreadPoolLogging::getJobGroupIdAsString(getGroup()) + ", JobIds:";
    for (const auto& id : getJobIds())
        text += id.getAbbreviatedString() + ", ";
    return text;
}
} // namespace VX::ThreadPool
