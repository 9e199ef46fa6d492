#include "Infrastructure/ThreadPool/VxMessagePayloadThreadPoolJobControlObject.h"

#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

#include <string>

namespace VX::ThreadPool
{
namespace
{
// The description only feeds log lines: a failure while making it must not keep the finished job from being
// reported, or the pool would wait for that job for ever.
std::string describeReportedJob(const VxJobControlObject& control, const juce::String& name)
{
    try
    {
        return VxThreadPoolLogging::getJobDescription(control);
    }
    catch (const ErrorHandling::VxError&)
    {
        return "[\"" + name.toStdString() + "\"]";
    }
}
} // namespace

VxMessagePayloadThreadPoolJobControlObject::VxMessagePayloadThreadPoolJobControlObject(
    const VxJobControlObject& control)
    : VxMessagePayloadParameterTemplate<VxJobControlObject, juce::String>(
          control, control.getOwner() != nullptr ? control.getOwner()->getJobName() : juce::String())
    , m_description(describeReportedJob(control, getParameter<1>()))
{
}
} // namespace VX::ThreadPool
