#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadBase.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"

#include <juce_core/juce_core.h>

#include <string>

namespace VX::ThreadPool
{
// What both add-job messages carry: the job's name, the id chosen by the sender, its group and the
// optional completion function, run on the thread-pool thread when the job has ended.
class VxMessagePayloadAddThreadPoolJobBase : public VxMessagePayloadBase
{
public:
    VxMessagePayloadAddThreadPoolJobBase(juce::String name, VX::Util::VxUuid jobId, VxJobGroupId group)
        : m_name(std::move(name))
        , m_job_id(jobId)
        , m_group(group)
    {
    }

    // The job's description without a state.
    std::string toString() const override;

    const juce::String& getName() const { return m_name; }
    const VX::Util::VxUuid& getJobId() const { return m_job_id; }
    VxJobGroupId getGroup() const { return m_group; }
    const VxJobControlObject::Function& getFinishFunction() const { return m_finish_function; }
    void setFinishFunction(VxJobControlObject::Function function) { m_finish_function = std::move(function); }

private:
    juce::String m_name;
    VX::Util::VxUuid m_job_id;
    VxJobGroupId m_group;
    VxJobControlObject::Function m_finish_function;
};
} // namespace VX::ThreadPool
