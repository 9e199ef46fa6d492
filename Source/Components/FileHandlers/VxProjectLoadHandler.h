#pragma once

#include "Components/FileHandlers/VxIProjectBundleFiles.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Utilities/VxUuid.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace VX::ThreadPool
{
class VxIThreadPool;
}

namespace VX::FileHandling
{
// Unpacks a project bundle into the working folder and reads it into the project, in two jobs of the
// LoadProject group that the caller waits for. A third job without work keeps the group, and with it the
// progress window, open between the two. Used once, on the caller's stack, while the caller holds the
// project-data write lock.
class VxProjectLoadHandler
{
public:
    // The weights of the two jobs within the group's progress.
    static constexpr int UnzipJobWeight = 10;
    static constexpr int ReadJobWeight = 30;
    static constexpr int WaitIntervalMs = 200;

    // The bundle is the one the job bodies unpack until load names another.
    explicit VxProjectLoadHandler(VxIProjectBundleFiles& files, juce::File bundle = juce::File());

    VxProjectLoadHandler(const VxProjectLoadHandler&) = delete;
    VxProjectLoadHandler& operator=(const VxProjectLoadHandler&) = delete;

    // True when both jobs ran and succeeded. A job the pool refused, discarded or cancelled before it ran,
    // and a group cancelled between the jobs, fail the load.
    bool load(const juce::File& bundle);

    // Job bodies; each runs in its own try/catch scope.
    void unzipProjectBundleJobCallback(ThreadPool::VxJobControlObject& job);
    void LoadProjectConfigFileCallback(ThreadPool::VxJobControlObject& job);

    // The job bodies bound to this handler, as the thread pool takes them.
    ThreadPool::VxJobControlObject::Function getUnzipJobFunction();
    ThreadPool::VxJobControlObject::Function getLoadConfigJobFunction();

    // "Load project. Finished loading project bundle file: 1.234 sec" for 1234 ms; for an unzip that failed
    // "Load project. Loading project bundle file failed after: 1.234 sec".
    static juce::String unzipTimeLogText(std::int64_t milliseconds, bool failed = false);

private:
    // Written by pool workers and by the thread-pool thread, read by the waiting thread. Shared with the
    // finish functions, which may run after this handler has gone (the keep-open job's does).
    struct JobFlags
    {
        std::atomic<bool> unzip_finished{true};
        std::atomic<bool> config_finished{true};
        std::atomic<bool> unzip_ran{false};
        std::atomic<bool> config_ran{false};
        std::atomic<bool> keep_open_ended{false};
        std::atomic<bool> error{false};
    };

    void addKeepProgressBarOpenThread();
    void unzipProjectBundle(const juce::File& bundle);
    void loadProjectConfigFile();
    ThreadPool::VxJobControlObject::Function finishFunction(std::atomic<bool> JobFlags::*ran,
                                                            std::atomic<bool> JobFlags::*finished) const;
    void waitForJob(const std::atomic<bool>& finished, VxSourceLocationInfo location);
    bool isLoadGroupPresent() const;
    void failWhenGroupEnded();

    ThreadPool::VxIThreadPool* m_thread_pool;
    VxIProjectBundleFiles& m_files;
    juce::File m_bundle;
    Util::VxUuid m_unzip_job_id;
    Util::VxUuid m_config_job_id;
    Util::VxUuid m_keep_open_job_id;
    std::shared_ptr<JobFlags> m_flags = std::make_shared<JobFlags>();
};
} // namespace VX::FileHandling
