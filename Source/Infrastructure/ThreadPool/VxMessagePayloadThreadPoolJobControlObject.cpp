#include "Infrastructure/ThreadPool/VxMessagePayloadThreadPoolJobControlObject.h"

#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

namespace VX::ThreadPool
{
VxMessagePayloadThreadPoolJobControlObject::VxMessagePayloadThreadPoolJobControlObject(
    const VxJobControlObject& control)
    : VxMessagePayloadParameterTemplate<VxJobControlObject, juce::String>(
          control, control.getOwner() != nullptr ? control.getOwner()->getJobName() : juce::String())
    , m_description(VxThreadPoolLogging::getJobDescription(control))
{
}
} // namespace VX::ThreadPool
