// Throughput of the thread pool: 10,000 short jobs launched in the seven job groups, each job going through
// its group, the thread-pool thread's bookkeeping and the group's deletion, against the same jobs on a bare
// juce::ThreadPool. The overhead per job is the difference of the two "us/job" figures. The thread pool's log
// lines are filtered out, as they are when its categories are switched off.

#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/ThreadPool/VxThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPoolThread.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace VX::ThreadPool;

namespace
{
constexpr int jobCount = 10000;
constexpr int groupCount = 7;

// Announces nothing: the benchmark measures the pool, not the message loop.
class SilentAnnouncer : public VxIThreadPoolAnnouncer
{
public:
    void announceJobFinished(const VxJobControlObject&) override {}
    void announceGroupFinished(VxJobGroupId, bool, std::vector<VX::Util::VxUuid>) override {}
};

void shortWork(std::atomic<int>& done)
{
    volatile int sum = 0;
    for (int i = 0; i < 100; ++i)
        sum = sum + i;
    done.fetch_add(1, std::memory_order_relaxed);
}

void waitFor(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::yield();
}

void setCounters(benchmark::State& state)
{
    const auto jobs = static_cast<double>(jobCount) * static_cast<double>(state.iterations());
    state.counters["jobs/s"] = benchmark::Counter(jobs, benchmark::Counter::kIsRate);
    state.counters["us/job"] = benchmark::Counter(jobs / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void VxThreadPoolJobs(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VX::Lifecycle::VxComponent_MessageHandler messageHandler;
    messageHandler.create();
    VxLogFilter::addCategory(VxLogCategory::ThreadPool);
    VxLogFilter::addCategory(VxLogCategory::TPThread);
    {
        VxThreadPool pool(std::make_shared<SilentAnnouncer>());
        VxThreadPoolThread thread(&pool);
        thread.start();
        InterfaceManager::setInterface<VxIThreadPoolMessageThread>(&thread);

        for (auto _ : state)
        {
            std::atomic<int> done{0};
            std::atomic<int> completed{0};
            for (int index = 0; index < jobCount; ++index)
                pool.launchJob(
                    "Short", [&done] { shortWork(done); }, static_cast<VxJobGroupId>(index % groupCount),
                    [&completed](VxJobControlObject&) { completed.fetch_add(1, std::memory_order_relaxed); });
            waitFor([&] { return completed.load() == jobCount; });
            waitFor([&] {
                for (int group = 0; group < groupCount; ++group)
                    if (pool.hasJobGroup(static_cast<VxJobGroupId>(group)))
                        return false;
                return true;
            });
        }
        setCounters(state);
        InterfaceManager::removeInterface<VxIThreadPoolMessageThread>();
    }
    messageHandler.destroy();
    VxLogFilter::clear();
}
BENCHMARK(VxThreadPoolJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareJuceThreadPoolJobs(benchmark::State& state)
{
    juce::ThreadPool pool(juce::SystemStats::getNumCpus());
    for (auto _ : state)
    {
        std::atomic<int> done{0};
        for (int index = 0; index < jobCount; ++index)
            pool.addJob([&done] { shortWork(done); });
        waitFor([&] { return done.load() == jobCount && pool.getNumJobs() == 0; });
    }
    setCounters(state);
}
BENCHMARK(BareJuceThreadPoolJobs)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
