#pragma once

#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Utilities/VxUuid.h"

#include <juce_core/juce_core.h>

#include <string>

namespace VX::ThreadPool
{
class VxJobControlObject;

// One recognisable form of jobs and job groups in the log.
class VxThreadPoolLogging
{
public:
    enum JobState : int
    {
        Pending = 1,
        Running = 2,
        Finished = 3
    };

    static const char* getStateAsString(int state);
    static std::string getJobDescription(const juce::String& name, const VX::Util::VxUuid& jobId, VxJobGroupId group,
                                         const std::string& state, const std::string& flags);
    static std::string getJobDescription(const VxJobControlObject& control);
    static std::string getJobDescriptionWithoutState(const juce::String& name, const VX::Util::VxUuid& jobId,
                                                     VxJobGroupId group);
    static std::string getJobGroupIdAsString(VxJobGroupId group);
    static int getJobState(const VxJobControlObject& control);
    // "SFC:" and the started, finished-running and cancelled flags as 0 or 1.
    static std::string getJobFlagsText(const VxJobControlObject& control);

    // "Job " + description, then " : " + message + ", Function " + function + "()" unless the message is empty.
    static void logJobLine(const char* function, const VxJobControlObject& control, const std::string& message);
    // "JobGroup [" + group name + "] : " + message + ", Function " + function + "()".
    static void logGroupLine(const char* function, VxJobGroupId group, const std::string& message);
};
} // namespace VX::ThreadPool
