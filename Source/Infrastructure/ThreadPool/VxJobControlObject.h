#pragma once

#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Utilities/VxUuid.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>

namespace VX::ThreadPool
{
class VxJob;

// The handle of one job: the body reports progress through it, and the pool, the job group and the
// completion function see the job through it. Copies travel in JobFinished and ThreadPoolJobFinished.
// Progress values are written by the job's worker, the flags by the thread-pool thread; other threads read
// them, so they are atomic.
class VxJobControlObject
{
public:
    using Function = std::function<void(VxJobControlObject&)>;

    VxJobControlObject(VxJob* owner, VX::Util::VxUuid jobId, VxJobGroupId group);
    VxJobControlObject(const VxJobControlObject& other);
    VxJobControlObject& operator=(const VxJobControlObject& other);
    ~VxJobControlObject() = default;

    // Stores the value, clamped to the maximum (with a warning line), then calls the progress callback.
    void setProgress(int value);
    void incrementProgress(int delta);

    VxJob* getOwner() const { return m_owner; }
    // A copy that names no job: the report of a job that has gone with its group.
    VxJobControlObject withoutOwner() const
    {
        auto copy = *this;
        copy.m_owner = nullptr;
        return copy;
    }
    const VX::Util::VxUuid& getJobId() const { return m_job_id; }
    VxJobGroupId getGroup() const { return m_group; }

    int getMaximum() const { return m_maximum; }
    void setMaximum(int maximum) { m_maximum = maximum; }
    int getValue() const { return m_value; }
    int getWeight() const { return m_weight; }
    void setWeight(int weight) { m_weight = weight; }
    // The share of the maximum reached, 0 to 1; a maximum of 0 or below counts as complete.
    double getCompletedFraction() const;

    bool isFinished() const { return m_finished; }
    void setFinished(bool finished) { m_finished = finished; }
    bool isCancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }

    void setProgressFunction(Function function) { m_progress_function = std::move(function); }
    const Function& getCompletionFunction() const { return m_completion_function; }
    void setCompletionFunction(Function function) { m_completion_function = std::move(function); }

private:
    void copyFrom(const VxJobControlObject& other);

    VxJob* m_owner;
    Function m_progress_function;
    Function m_completion_function;
    VX::Util::VxUuid m_job_id;
    VxJobGroupId m_group;
    std::int32_t m_reserved_1 = 0;
    std::atomic<std::int32_t> m_maximum{100};
    std::atomic<std::int32_t> m_value{0};
    std::atomic<std::int32_t> m_weight{0};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_cancelled{false};
    std::int32_t m_reserved_2 = 0;
};

// Writes "VxJobControlObject(JobId:<short id>, GroupId:<group>, R/F/C" followed by the running, finished and
// cancelled flags as 1/0/0 and so on (no closing parenthesis).
std::ostream& operator<<(std::ostream& stream, const VxJobControlObject& control);
} // namespace VX::ThreadPool
