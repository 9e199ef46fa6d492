/*
 * Holds a job's identity, progress counters and finished and cancelled marks. Progress reports go
 * through setProgress, which caps the value at the maximum before it calls the progress function.
 * The counters are separate atomics, so a copy taken during an update may combine values from
 * different moments.
 */
#include "Infrastructure/ThreadPool/VxJobControlObject.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

#include <ostream>

namespace VX::ThreadPool
{
VxJobControlObject::VxJobControlObject(VxJob* owner, VX::Util::VxUuid jobId, VxJobGroupId group)
    : m_owner(owner)
    , m_job_id(jobId)
    , m_group(group)
{
}

VxJobControlObject::VxJobControlObject(const VxJobControlObject& other)
    : m_owner(other.m_owner)
    , m_progress_function(other.m_progress_function)
    , m_completion_function(other.m_completion_function)
    , m_job_id(other.m_job_id)
    , m_group(other.m_group)
{
    copyFrom(other);
}

VxJobControlObject& VxJobControlObject::operator=(const VxJobControlObject& other)
{
    if (this != &other)
    {
        m_owner = other.m_owner;
        m_progress_function = other.m_progress_function;
        m_completion_function = other.m_completion_function;
        m_job_id = other.m_job_id;
        m_group = other.m_group;
        copyFrom(other);
    }
    return *this;
}

// Atomics have no copy operations, so each is loaded and stored by hand. A new field must be added
// here, or to both the copy constructor and the assignment.
void VxJobControlObject::copyFrom(const VxJobControlObject& other)
{
    m_reserved_1 = other.m_reserved_1;
    m_maximum = other.m_maximum.load();
    m_value = other.m_value.load();
    m_weight = other.m_weight.load();
    m_finished = other.m_finished.load();
    m_cancelled = other.m_cancelled.load();
    m_reserved_2 = other.m_reserved_2;
}

void VxJobControlObject::setProgress(int value)
{
    m_value = value;
    // Only the upper end is limited: with a maximum of 100, a report of 120 becomes 100 and logs a
    // warning.
    if (m_maximum < value)
    {
        m_value = m_maximum.load();
        StringConcatCustom text;
        text.appendCString("Job reported higher value than configured max values. ");
        text.append(VxThreadPoolLogging::getJobDescription(*this));
        logMessage(LogLevelWarning, VxLogCategory::ThreadPool, text);
    }
    // Called last, so that the function finds the capped value.
    if (m_progress_function)
        m_progress_function(*this);
}

void VxJobControlObject::incrementProgress(int delta)
{
    setProgress(m_value + delta);
}

double VxJobControlObject::getCompletedFraction() const
{
    // Read once, so that the maximum tested is also the divisor. Without a positive maximum the
    // job counts as complete; a value of 2 out of 8 gives 0.25.
    const int maximum = m_maximum;
    if (maximum <= 0)
        return 1.0;
    return static_cast<double>(m_value) / static_cast<double>(maximum);
}

std::ostream& operator<<(std::ostream& stream, const VxJobControlObject& control)
{
    const auto* owner = control.getOwner();
    // Copies share the raw owner pointer, so a control object with an owner may be printed only
    // while that job exists.
    const bool running = owner != nullptr && owner->isRunning();
    return stream << "VxJobControlObject(JobId:" << control.getJobId() << ", GroupId:" << control.getGroup()
                  << ", R/F/C" << (running ? 1 : 0) << '/' << (control.isFinished() ? 1 : 0) << '/'
                  << (control.isCancelled() ? 1 : 0);
}
} // namespace VX::ThreadPool
