/*
 * Shuts down the workers of a JUCE pool by giving them one final job each and then waiting for
 * their threads to exit. The final jobs record their worker in a shared list, which the caller
 * waits on until it holds as many entries as the pool has threads.
 */
#include "Infrastructure/ThreadPool/VxThreadPoolWorkersEnd.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::ThreadPool
{
namespace
{
struct EndedWorkers
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<juce::Thread*> workers;
};

// Ends the worker that runs it: a worker takes no job after it.
class WorkerEndJob : public juce::ThreadPoolJob
{
public:
    explicit WorkerEndJob(std::shared_ptr<EndedWorkers> ended)
        : juce::ThreadPoolJob("End of a worker")
        , m_ended(std::move(ended))
    {
    }

    JobStatus runJob() override
    {
        auto* worker = juce::Thread::getCurrentThread();
        // Must happen inside the job: the worker sees the exit request when the job returns and
        // fetches no other. That way one worker cannot use up two end jobs and leave another
        // worker without one.
        worker->signalThreadShouldExit();
        std::lock_guard lock(m_ended->mutex);
        m_ended->workers.push_back(worker);
        m_ended->changed.notify_all();
        return jobHasFinished;
    }

private:
    // Shared ownership keeps the mutex and the list alive for a worker still leaving runJob after
    // the caller has been woken.
    std::shared_ptr<EndedWorkers> m_ended;
};
} // namespace

void endThreadPoolWorkers(juce::ThreadPool& pool)
{
    pool.removeAllJobs(true, -1);
    auto ended = std::make_shared<EndedWorkers>();
    const auto workerCount = static_cast<std::size_t>(pool.getNumThreads());
    for (std::size_t i = 0; i < workerCount; ++i)
        pool.addJob(new WorkerEndJob(ended), true);
    {
        std::unique_lock lock(ended->mutex);
        // The predicate covers workers that reported before the wait began. With no threads, 0 ==
        // 0 holds and the wait ends at once.
        ended->changed.wait(lock, [&] { return ended->workers.size() == workerCount; });
    }
    for (auto* worker : ended->workers)
        worker->waitForThreadToExit(-1);
}
} // namespace VX::ThreadPool
