#pragma once

#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxIThreadPoolAnnouncer.h"
#include "Infrastructure/ThreadPool/VxIThreadPoolMessageHandler.h"
#include "Infrastructure/ThreadPool/VxJobGroup.h"
#include "Infrastructure/Threading/VxNoModalLockGuard.h"
#include "Threading/MutexWrapper.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace VX::ThreadPool
{
// Runs jobs on a JUCE pool with one worker per logical CPU, keeps them in job groups, defers the start of
// jobs whose group is inhibited, cancels groups and waits for them, and hands group progress to consumers.
// Everything that follows the end of a job runs on the thread-pool thread through handleMessage.
class VxThreadPool : public VxIThreadPool, public VxIThreadPoolMessageHandler
{
public:
    // Without an announcer, finished jobs and groups are announced through the application's messages.
    explicit VxThreadPool(std::shared_ptr<VxIThreadPoolAnnouncer> announcer = nullptr);
    ~VxThreadPool() override;

    void setRunLevel(RunLevel runLevel) override;
    VX::Util::VxUuid launchJob(const std::string& name, std::function<void()> body, VxJobGroupId group,
                               VxJobControlObject::Function completion) override;
    bool hasJobGroup(VxJobGroupId group) override;
    bool hasDeferredJobs() override;
    bool setThreadPriority(int priority) override;
    void cancelAllAndWaitForFinishedJobs() override;
    void cancelAndWaitForFinishedJobs(const std::vector<VxJobGroupId>& groups,
                                      const VxSourceLocationInfo& location) override;
    void addJobGroupsToInhibitStartList(const std::vector<VxJobGroupId>& groups,
                                        bool deleteAddedJobsWhileLocked) override;
    void removeJobGroupsFromInhibitStartList(const std::vector<VxJobGroupId>& groups) override;
    void addProgressConsumer(std::shared_ptr<VxIProgressConsumer> consumer, VxJobGroupId group) override;
    void removeProgressConsumer(std::shared_ptr<VxIProgressConsumer> consumer, VxJobGroupId group) override;
    void setJobProgress(const VX::Util::VxUuid& jobId, double value) override;
    void logStatus() override;

    void handleMessage(std::shared_ptr<VxTPMessageAddJobNoParam> message) override;
    void handleMessage(std::shared_ptr<VxTPMessageAddJobWithParam> message) override;
    void handleMessage(std::shared_ptr<VxTPMessageStartJob> message) override;
    void handleMessage(std::shared_ptr<VxTPMessageJobFinished> message) override;
    void handleMessage(std::shared_ptr<VxTPMessageCancelAllJobsInGroup> message) override;
    void handleMessage(std::shared_ptr<VxTPMessageCancelAllJobs> message) override;

    // The job-finished handler of every job the pool builds; runs on the job's worker.
    void onJobFinished(VxJobControlObject& control);

private:
    using PoolLock = VX::Threading::VxNoModalLockGuard<std::recursive_mutex>;

    void addJob(std::unique_ptr<VxJob> job);
    void startJob(const VX::Util::VxUuid& jobId);
    void startDeferredJobs(const std::vector<VxJobGroupId>& groups);
    void deleteJobGroup(std::shared_ptr<VxJobGroup> group);
    std::shared_ptr<VxJobGroup> createJobGroup(VxJobGroupId group);
    std::shared_ptr<VxJobGroup> findJobGroup(VxJobGroupId group);
    VxJob* findJob(const VX::Util::VxUuid& jobId);
    void requestStopAllJobGroups();
    bool isInhibited(VxJobGroupId group) const;
    // A job the pool will never run: its waiters learn of it as finished and cancelled.
    void reportRefusedJob(VxJob& job);
    bool anyGroupExists(const std::vector<VxJobGroupId>& groups);
    void reportWorkerThreadsFinished();

    juce::ThreadPool m_thread_pool;
    std::map<VxJobGroupId, std::shared_ptr<VxJobGroup>> m_job_group_map;
    std::recursive_mutex m_pool_lock;
    // Signalled under the pool lock whenever a group leaves the map.
    std::condition_variable_any m_group_deleted;
    Ostrel::Lib::Threading::MutexWrapper<std::mutex> m_consumer_lock;
    std::multimap<VxJobGroupId, std::shared_ptr<VxIProgressConsumer>> m_progress_consumers;
    std::vector<VxJobGroupId> m_inhibit_start_list;
    std::vector<VxJob*> m_deferred_jobs;
    bool m_delete_added_jobs_while_locked = false;
    std::shared_ptr<VxIThreadPoolAnnouncer> m_announcer;
    juce::Thread::Priority m_worker_priority;
};
} // namespace VX::ThreadPool
