#pragma once

#include "Infrastructure/ThreadPool/VxIProgressConsumer.h"
#include "Infrastructure/ThreadPool/VxIThreadPoolAnnouncer.h"
#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/Threading/VxNoModalLockGuard.h"
#include "Threading/MutexWrapper.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::ThreadPool
{
// The live jobs of one group id: owns them, merges their progress for the progress consumers, decides when
// the group is complete, announces finished jobs and the complete group, and stops all its jobs.
class VxJobGroup
{
public:
    // Queues a JobFinished thread-pool message with a copy of the control object.
    using JobFinishedQueue = std::function<void(const VxJobControlObject&)>;

    VxJobGroup(VxJobGroupId id, juce::ThreadPool* threadPool, VxIThreadPoolAnnouncer& announcer,
               JobFinishedQueue queueJobFinished);
    ~VxJobGroup();

    VxJobGroup(const VxJobGroup&) = delete;
    VxJobGroup& operator=(const VxJobGroup&) = delete;

    // Takes the job, or refuses it (false) when the group's stop was requested; a refused job stays the caller's.
    bool addJob(std::unique_ptr<VxJob>& job);
    void attachConsumer(std::shared_ptr<VxIProgressConsumer> consumer, VxJobGroupId registeredFor);
    // The bookkeeping of an ended job; true when every job of the group has now finished.
    bool jobFinished(const VxJobControlObject& control);
    void requestStopAllJobs();

    // Group lock held by the caller.
    juce::String findProgressTextToDisplay() const;
    std::string getStatusText() const;

    VxJobGroupId getId() const { return m_id; }
    bool isCancelled() const { return m_cancelled; }
    double getProgress() const;
    VxJob* findJob(const VX::Util::VxUuid& jobId) const;
    std::vector<VxJob*> getJobs() const;

private:
    using Lock = VX::Threading::VxNoModalLockGuard<Ostrel::Lib::Threading::IMutex>;

    void reportProgress(VxJobControlObject& control);
    int computeProgress() const;
    void logProgress(const VxJobControlObject& control, int progress) const;
    void handleAllJobsFinished();
    void runCompletionFunction(const VxJobControlObject& carried);
    void removeFromThreadPool(VxJob* job);

    juce::ThreadPool* m_thread_pool;
    VxJobGroupId m_id;
    std::vector<std::unique_ptr<VxJob>> m_jobs;
    mutable Ostrel::Lib::Threading::MutexWrapper<std::mutex> m_lock;
    int m_granularity = 10;
    std::atomic<bool> m_cancelled{false};
    double m_last_traced_progress = 0.0;
    double m_progress = 0.0;
    std::vector<std::shared_ptr<VxIProgressConsumer>> m_consumers;
    VxIThreadPoolAnnouncer& m_announcer;
    JobFinishedQueue m_queue_job_finished;
};
} // namespace VX::ThreadPool
