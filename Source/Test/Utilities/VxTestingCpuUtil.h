#pragma once

#include <sched.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace VX::Test::Util
{
// Makes the machine look weaker: restricts the process to its first n logical processors and keeps
// processors busy with spinning threads. One instance per process; the controlling calls may come from several
// threads and run one after the other.
class VxTestingCpuUtil
{
public:
    static VxTestingCpuUtil& getInstance();

    VxTestingCpuUtil(const VxTestingCpuUtil&) = delete;
    VxTestingCpuUtil& operator=(const VxTestingCpuUtil&) = delete;

    // Every thread of the process runs on the first n processors of the set it was allowed before the
    // first restriction; n is remembered even when the system refuses (reported as "result != 0"), as it
    // is for an n beyond the allowed processors or below 1.
    void restrictAvailableCpuCores(int n);
    // Ends the busy threads and gives every thread the processors the process had before the first
    // restriction.
    void setAllAvailableCpuCores();

    // Ends the running busy threads, then starts count new ones, numbered from 1.
    void startBusyThreads(int count);
    // Asks the busy threads to end and returns when none runs any more.
    void stopBusyThreads();

    bool hasBusyThreads() const;
    int getNumBusyThreads() const;
    // The n of the last restriction; 0 when the process may use all its processors.
    int getMaxCpuCores() const;
    // Whether a restriction is in force that leaves out some of the machine's logical processors.
    bool isCpuRestricted() const;
    // How many processors the process may use without a restriction: the set a restriction chooses from.
    int getNumUnrestrictedCpuCores() const;
    // The logical processors of the machine.
    static int getNumLogicalProcessors();

private:
    VxTestingCpuUtil() = default;
    ~VxTestingCpuUtil();

    void stopBusyThreadsLocked();
    void coreBlockerThread(int number);
    // Gives every thread of the process (all of /proc/self/task, also threads started meanwhile) the set.
    static bool setAffinityOfAllThreads(const cpu_set_t& processors);

    std::atomic<bool> m_stop_request{false};
    std::atomic<int> m_busy_thread_count{0};
    std::atomic<int> m_max_cpu_cores{0};
    // Serialises the controlling calls; guards the saved processors.
    mutable std::mutex m_control_mutex;
    // The processors allowed before the first restriction, while a restriction is in force.
    std::optional<cpu_set_t> m_unrestricted_processors;
};
} // namespace VX::Test::Util
