#pragma once

#include "Infrastructure/ThreadPool/VxIProgressConsumer.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "InterfaceManagement/Interfaceable.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::ThreadPool
{
// The application's background-job service.
class VxIThreadPool : public Interfaceable, public InterfaceClass<VxIThreadPool>
{
public:
    ~VxIThreadPool() override = default;
    void setRunLevel(RunLevel runLevel) override = 0;
    // Builds a job around the body, adds it to the group and starts it; the id of the new job.
    virtual VX::Util::VxUuid launchJob(const std::string& name, std::function<void()> body, VxJobGroupId group,
                                       VxJobControlObject::Function completion) = 0;
    virtual bool hasJobGroup(VxJobGroupId group) = 0;
    virtual bool hasDeferredJobs() = 0;
    virtual bool setThreadPriority(int priority) = 0;
    // Stops every job of every group; returns when no group is left.
    virtual void cancelAllAndWaitForFinishedJobs() = 0;
    // Stops every job of the listed groups; returns when none of them exists any more.
    virtual void cancelAndWaitForFinishedJobs(const std::vector<VxJobGroupId>& groups,
                                              const VxSourceLocationInfo& location) = 0;
    virtual void addJobGroupsToInhibitStartList(const std::vector<VxJobGroupId>& groups,
                                                bool deleteAddedJobsWhileLocked) = 0;
    virtual void removeJobGroupsFromInhibitStartList(const std::vector<VxJobGroupId>& groups) = 0;
    virtual void addProgressConsumer(std::shared_ptr<VxIProgressConsumer> consumer, VxJobGroupId group) = 0;
    virtual void removeProgressConsumer(std::shared_ptr<VxIProgressConsumer> consumer, VxJobGroupId group) = 0;
    virtual void setJobProgress(const VX::Util::VxUuid& jobId, double value) = 0;
    virtual void logStatus() = 0;
};
} // namespace VX::ThreadPool
