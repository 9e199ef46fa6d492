/*
 * Simulates a weaker machine by narrowing the processor affinity of the process's threads and by
 * running threads that spin. The set allowed before the first restriction is saved, serves as the
 * base for later restrictions and is dropped once it has been restored. Controlling calls hold one
 * mutex throughout, while the spinning threads communicate only through the atomic stop flag and
 * counter.
 */
#include "Test/Utilities/VxTestingCpuUtil.h"

#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

#include <dirent.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace VX::Test::Util
{
VxTestingCpuUtil& VxTestingCpuUtil::getInstance()
{
    static VxTestingCpuUtil instance;
    return instance;
}

VxTestingCpuUtil::~VxTestingCpuUtil()
{
    // The busy threads use this object's members, so they are stopped before it goes away.
    setAllAvailableCpuCores();
}

void VxTestingCpuUtil::restrictAvailableCpuCores(int n)
{
    std::lock_guard lock(m_control_mutex);
    cpu_set_t allowed;
    // Later restrictions choose from the saved set, not the narrowed one: with 8 processors
    // allowed, a limit of 2 can be followed by 4.
    if (m_unrestricted_processors)
        allowed = *m_unrestricted_processors;
    else if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        CPU_ZERO(&allowed);

    bool result = false;
    if (n >= 1 && n <= CPU_COUNT(&allowed))
    {
        cpu_set_t firstProcessors;
        CPU_ZERO(&firstProcessors);
        // Counts allowed processors, not indices: from the set 2, 3, 6, 7 an n of 2 picks 2 and 3.
        for (int cpu = 0, chosen = 0; cpu < CPU_SETSIZE && chosen < n; ++cpu)
        {
            if (CPU_ISSET(cpu, &allowed))
            {
                CPU_SET(cpu, &firstProcessors);
                ++chosen;
            }
        }
        // Saved before any thread is changed, so the old set can be restored even if the change
        // fails halfway.
        if (!m_unrestricted_processors)
            m_unrestricted_processors = allowed;
        result = setAffinityOfAllThreads(firstProcessors);
    }
    m_max_cpu_cores = n;
    VX_ASSERT(result != 0);
}

void VxTestingCpuUtil::setAllAvailableCpuCores()
{
    std::lock_guard lock(m_control_mutex);
    stopBusyThreadsLocked();
    bool result = true;
    if (m_unrestricted_processors)
    {
        result = setAffinityOfAllThreads(*m_unrestricted_processors);
        // Kept after a failure, so a later call can try to restore it again.
        if (result)
            m_unrestricted_processors.reset();
    }
    m_max_cpu_cores = 0;
    VX_ASSERT(result != 0);
}

void VxTestingCpuUtil::startBusyThreads(int count)
{
    std::lock_guard lock(m_control_mutex);
    stopBusyThreadsLocked();
    // Must be lowered before the launches, or the new threads would leave their loop at once.
    m_stop_request = false;
    for (int number = 1; number <= count; ++number)
        juce::Thread::launch([this, number] { coreBlockerThread(number); });
}

void VxTestingCpuUtil::stopBusyThreads()
{
    std::lock_guard lock(m_control_mutex);
    stopBusyThreadsLocked();
}

// The caller holds m_control_mutex. The spinning loop does not take it, so waiting here does not
// block the threads' exit.
void VxTestingCpuUtil::stopBusyThreadsLocked()
{
    m_stop_request = true;
    while (m_busy_thread_count > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool VxTestingCpuUtil::hasBusyThreads() const
{
    return m_busy_thread_count > 0;
}

int VxTestingCpuUtil::getNumBusyThreads() const
{
    return m_busy_thread_count;
}

int VxTestingCpuUtil::getMaxCpuCores() const
{
    return m_max_cpu_cores;
}

bool VxTestingCpuUtil::isCpuRestricted() const
{
    // Read once, so both comparisons see the same limit.
    const int limit = m_max_cpu_cores;
    return limit != 0 && limit != juce::SystemStats::getNumCpus();
}

int VxTestingCpuUtil::getNumUnrestrictedCpuCores() const
{
    std::lock_guard lock(m_control_mutex);
    // While a restriction is in force the system would report the narrowed set, so the saved one
    // is counted.
    if (m_unrestricted_processors)
        return CPU_COUNT(&*m_unrestricted_processors);
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 0;
    return CPU_COUNT(&allowed);
}

int VxTestingCpuUtil::getNumLogicalProcessors()
{
    // hardware_concurrency returns 0 when the number is unknown; the result is then 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void VxTestingCpuUtil::coreBlockerThread(int number)
{
    // The name tells the busy threads apart in the process's thread list.
    pthread_setname_np(pthread_self(), "VxCoreBlocker");
    ErrorHandling::registerThreadExceptionHandler("VxCoreBlockerThread " + std::to_string(number));
    ++m_busy_thread_count;
    // Empty on purpose: a sleep or wait here would free the processor that the thread should keep
    // busy.
    while (!m_stop_request)
    {
    }
    --m_busy_thread_count;
}

bool VxTestingCpuUtil::setAffinityOfAllThreads(const cpu_set_t& processors)
{
    // A thread started while the list is walked may have inherited the old set: walk again until a pass
    // finds no thread that has not been given the new one.
    std::set<pid_t> done;
    // If 100 and 101 are handled and 102 appears after the listing, the second pass handles 102
    // and the third finds nothing new and ends the loop.
    for (bool foundNew = true; foundNew;)
    {
        foundNew = false;
        const std::unique_ptr<DIR, int (*)(DIR*)> tasks(opendir("/proc/self/task"), &closedir);
        if (!tasks)
            return false;
        while (const dirent* entry = readdir(tasks.get()))
        {
            // The entries "." and ".." convert to 0 and are skipped.
            const auto tid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (tid <= 0 || done.count(tid) != 0)
                continue;
            // ESRCH means that the thread ended after it was listed, which is no failure. Any
            // other error stops the walk, and threads already handled keep the new set.
            if (sched_setaffinity(tid, sizeof(processors), &processors) != 0 && errno != ESRCH)
                return false;
            done.insert(tid);
            foundNew = true;
        }
    }
    return true;
}
} // namespace VX::Test::Util
