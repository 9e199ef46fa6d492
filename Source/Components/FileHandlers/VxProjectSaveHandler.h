#pragma once

#include "Components/FileHandlers/VxIProjectBundleFiles.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Utilities/VxUuid.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace VX::ThreadPool
{
class VxIThreadPool;
}

namespace VX::FileHandling
{
// Saves the open project into a bundle under the project-data read lock: the JSON files of the working folder
// are brought up to date, then the folder is zipped, either in a job of the SaveProjectBundle group that the
// caller waits for while it reports the job's progress, or on the caller's thread (configuration item 10).
// Used once, on the caller's stack.
class VxProjectSaveHandler
{
public:
    // The weight of the one save job.
    static constexpr int SaveJobWeight = 100;
    static constexpr int WaitIntervalMs = 200;

    // The bundle is the target the job body writes until saveProjectBundle names another.
    explicit VxProjectSaveHandler(VxIProjectBundleFiles& files, juce::File bundle = juce::File());

    VxProjectSaveHandler(const VxProjectSaveHandler&) = delete;
    VxProjectSaveHandler& operator=(const VxProjectSaveHandler&) = delete;

    // True when the bundle was written. A threaded save that failed, or whose job the pool refused, discarded
    // or cancelled before it ran, answers false; a failure on the calling thread leaves as an exception
    // (the caller runs in a try/catch scope).
    bool saveProjectBundle(const juce::File& target);

    // Job body; runs in its own try/catch scope.
    void saveProjectBundleJobCallback(ThreadPool::VxJobControlObject& job);

    // The job body bound to this handler, as the thread pool takes it.
    ThreadPool::VxJobControlObject::Function getSaveJobFunction();

    // "Save project. Finished saving project bundle file: 2 sec" for 2.6 s: whole seconds; for a save that
    // failed "Save project. Saving project bundle file failed after: 2 sec".
    static juce::String saveTimeLogText(std::int64_t nanoseconds, bool failed = false);

private:
    // Written by the pool worker and the thread-pool thread, read by the waiting thread.
    struct JobFlags
    {
        std::atomic<bool> finished{false};
        std::atomic<bool> ran{false};
        std::atomic<bool> error{false};
        // Wakes the waiting thread when the job finishes, so the save does not end up to one interval late.
        std::mutex mutex;
        std::condition_variable finishedSignal;

        void markFinished();
        bool waitForFinished(std::chrono::milliseconds interval);
    };

    void saveBundleThreaded();
    double readProgress() const;

    ThreadPool::VxIThreadPool* m_thread_pool;
    VxIProjectBundleFiles& m_files;
    juce::File m_target;
    // Written by the zip writer while the waiting thread reads it for display.
    double m_progress = 0.0;
    Util::VxUuid m_job_id;
    std::shared_ptr<JobFlags> m_flags = std::make_shared<JobFlags>();
};
} // namespace VX::FileHandling
