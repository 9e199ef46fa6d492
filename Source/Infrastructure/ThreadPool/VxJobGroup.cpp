/*
 * Collects the progress and the endings of a group's jobs and passes both on. addJob hooks each
 * accepted job's progress callback to reportProgress, which turns the values of all jobs into one
 * percentage for the consumers. An ended job comes in through jobFinished, which marks and
 * announces it and, once no job is left unfinished, stops the consumers and announces the group.
 * requestStopAllJobs feeds jobs that never began into that same path through the queue. m_lock
 * guards this state; the private helpers and findJob take no lock themselves, because their
 * callers here already hold it.
 */
#include "Infrastructure/ThreadPool/VxJobGroup.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::ThreadPool
{
namespace
{
// Limit for one removal attempt; removeFromThreadPool makes up to two, so a stuck job can hold the
// destructor for 60 seconds.
constexpr int removeJobTimeoutMs = 30000;

// A log line names the job by checked helpers, whose errors are reported where they are raised and then thrown:
// in a destructor the throw would end the process, so it stops here.
template <typename Logging>
void logWithoutThrowing(Logging logging) noexcept
{
    try
    {
        logging();
    }
    catch (...)
    {
    }
}

std::string rightAligned(const std::string& text, std::size_t width)
{
    // Text that is already wide enough is returned as it is, which also keeps the unsigned
    // subtraction from wrapping. "45" at width 4 becomes two spaces and "45".
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
} // namespace

VxJobGroup::VxJobGroup(VxJobGroupId id, juce::ThreadPool* threadPool, VxIThreadPoolAnnouncer& announcer,
                       JobFinishedQueue queueJobFinished)
    : m_thread_pool(threadPool)
    , m_id(id)
    , m_announcer(announcer)
    , m_queue_job_finished(std::move(queueJobFinished))
{
    VxThreadPoolLogging::logGroupLine("VX::ThreadPool::VxJobGroup::VxJobGroup", m_id, "Job group created.");
}

// The pool knows its jobs only by raw pointer, so each one must be out of the pool before clear()
// deletes it. No lock is taken here: a worker inside reportProgress can still get m_lock and come
// to its end while the removal waits.
VxJobGroup::~VxJobGroup()
{
    for (auto& job : m_jobs)
    {
        logWithoutThrowing([&job] {
            VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxJobGroup::~VxJobGroup", job->getControlObject(),
                                            "Deleting job ...");
        });
        removeFromThreadPool(job.get());
    }
    m_jobs.clear();
    logWithoutThrowing([this] {
        VxThreadPoolLogging::logGroupLine("VX::ThreadPool::VxJobGroup::~VxJobGroup", m_id, "Job group removed.");
    });
}

void VxJobGroup::removeFromThreadPool(VxJob* job)
{
    // Without a pool there is nothing to withdraw from, and the jobs are simply deleted with the
    // group.
    if (m_thread_pool == nullptr)
        return;
    // Asks a running job to exit; the removal then waits for the body to notice and return.
    const bool interruptRunningJobs = true;
    const int timeOutMilliseconds = removeJobTimeoutMs;
    if (m_thread_pool->removeJob(job, interruptRunningJobs, timeOutMilliseconds))
        return;
    ::VX::Util::VxAssertionControl::reportAssertion(
        VX_SOURCE_LOCATION(), "m_thread_pool.removeJob(job, interruptRunningJobs, timeOutMilliseconds)");
    if (m_thread_pool->removeJob(job, interruptRunningJobs, timeOutMilliseconds))
        return;
    // A worker still runs it: deleting it now would pull the job from under the worker.
    StringConcatCustom text;
    text.appendCString("Job still running after its group was removed; it is left to the worker: ");
    text.append(VxThreadPoolLogging::getJobDescription(job->getControlObject()));
    // Releasing empties the job's slot but leaves the vector's size alone, so the destructor's
    // loop over m_jobs stays valid and clear() finds nothing to delete there.
    logMessage(LogLevelError, VxLogCategory::ThreadPool, text);
    for (auto& owned : m_jobs)
        if (owned.get() == job)
            owned.release();
}

// The pointer is moved from only on success, so after a refusal the caller still holds the job. It
// must not be null.
bool VxJobGroup::addJob(std::unique_ptr<VxJob>& job)
{
    Lock lock(m_lock);
    // Checked under the lock that requestStopAllJobs holds while it sets the flag, so no job can
    // slip in behind a stop.
    if (m_cancelled)
    {
        VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxJobGroup::addJob", job->getControlObject(),
                                        "Job requested to add but group is cancelled. Job NOT added.");
        return false;
    }
    job->getControlObject().setProgressFunction([this](VxJobControlObject& control) { reportProgress(control); });
    m_jobs.push_back(std::move(job));
    // Jobs stay in m_jobs after finishing, so the size is 1 just once, at the first job. A
    // consumer has to be attached before that to receive start().
    if (m_jobs.size() == 1)
        for (const auto& consumer : m_consumers)
            consumer->start(m_id);
    return true;
}

void VxJobGroup::attachConsumer(std::shared_ptr<VxIProgressConsumer> consumer, VxJobGroupId registeredFor)
{
    Lock lock(m_lock);
    // A consumer registered for another group is ignored.
    if (registeredFor == m_id)
        m_consumers.push_back(std::move(consumer));
}

void VxJobGroup::reportProgress(VxJobControlObject& control)
{
    Lock lock(m_lock);
    // With no consumer nothing is computed, and getProgress keeps its last value.
    if (m_consumers.empty())
        return;
    const int progress = computeProgress();
    // Stored before the text is chosen, because findProgressTextToDisplay picks the name by
    // m_progress.
    m_progress = progress;
    // Rounds down to a step of m_granularity so that the log gets a line per step, not per call:
    // 47 gives 40, and 48 then logs nothing.
    const double traced = progress - (progress % m_granularity);
    const bool tracedChanged = traced != m_last_traced_progress;
    if (tracedChanged)
        m_last_traced_progress = traced;
    const juce::String text = findProgressTextToDisplay();
    for (const auto& consumer : m_consumers)
        consumer->progressUpdate(m_progress, text);
    if (tracedChanged)
        logProgress(control, progress);
}

// Weighted mean of the jobs' completed fractions, in percent. A job of weight 0 gets an equal
// share of 100 instead. Two jobs with weights 30 and 0 give a share of 50 and a total of 80; with
// the first half done and the second not begun, the result is 0.5 * 100 / 80 * 30 = 18.75, cut to
// 18.
int VxJobGroup::computeProgress() const
{
    if (m_jobs.empty())
        return 0;
    const int share = static_cast<int>(100.0 / static_cast<double>(m_jobs.size()));
    int total = 0;
    for (const auto& job : m_jobs)
    {
        const int weight = job->getControlObject().getWeight();
        total += weight != 0 ? weight : share;
    }
    // The share truncates to 0 beyond 100 jobs, so the total can be 0 when none has a weight; it
    // is a divisor below.
    if (total == 0)
        return 0;
    int progress = 0;
    for (const auto& job : m_jobs)
    {
        const auto& control = job->getControlObject();
        const int weight = control.getWeight() != 0 ? control.getWeight() : share;
        const int maximum = control.getMaximum();
        // A job with nothing to do counts as complete.
        const float fraction = maximum > 0 ? static_cast<float>(control.getValue()) / static_cast<float>(maximum) : 1.0f;
        progress += static_cast<int>(fraction * 100.0f / static_cast<float>(total) * static_cast<float>(weight));
    }
    return progress;
}

void VxJobGroup::logProgress(const VxJobControlObject& control, int progress) const
{
    // One column more than the maximum has digits, so that values line up: a maximum of 100 gives
    // width 4.
    const std::size_t width = std::to_string(control.getMaximum()).size() + 1;
    StringConcatCustom text;
    text.appendCString("Job ");
    text.append(VxThreadPoolLogging::getJobDescription(control));
    text.appendCString(" Progress (Thread/Group):");
    text.append(rightAligned(std::to_string(control.getValue()), width));
    text.appendCString(" /");
    text.append(rightAligned(std::to_string(progress), 3));
    text.appendCString("% (Num threads:");
    text.append(std::to_string(m_jobs.size()));
    text.appendCString(")");
    logMessage(LogLevelTrace, VxLogCategory::ThreadPool, text);
}

juce::String VxJobGroup::findProgressTextToDisplay() const
{
    std::vector<juce::String> names;
    for (const auto& job : m_jobs)
        if (job->isRunning() && !job->getControlObject().isFinished() && job->getJobName().isNotEmpty())
            names.push_back(job->getJobName());
    if (names.empty())
        return {};
    const auto last = names.size() - 1;
    // Moves through the names of the running jobs as the group advances: with three names, 50
    // percent gives 2 * 0.5 = 1, the second name, and 100 percent the third.
    const auto index = static_cast<std::size_t>(static_cast<double>(last) * (m_progress / 100.0));
    return names[std::min(index, last)];
}

bool VxJobGroup::jobFinished(const VxJobControlObject& reported)
{
    Lock lock(m_lock);
    VxJob* job = findJob(reported.getJobId());
    // A report may arrive after its job's group has gone and another of the same id has taken its place: its job
    // went with the old group, and the report must not reach for it.
    const auto carried = job != nullptr ? reported : reported.withoutOwner();
    // requestStopAllJobs sets the finished flag before it queues its report, so a flag already set
    // in the report marks a job that never ran. It is read from the report because the live job is
    // marked finished just below.
    const bool stoppedBeforeStart = carried.isFinished();
    if (job != nullptr)
        job->getControlObject().setFinished(true);
    // The job is announced before the group, and its completion function runs after both.
    m_announcer.announceJobFinished(carried);

    const bool allFinished = std::all_of(m_jobs.begin(), m_jobs.end(),
                                         [](const auto& job) { return job->getControlObject().isFinished(); });
    if (allFinished)
        handleAllJobsFinished();

    if (stoppedBeforeStart)
    {
        VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxJobGroup::jobFinished", carried,
                                        "Job already finished. Nothing to do.");
    }
    else
    {
        runCompletionFunction(carried);
        VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxJobGroup::jobFinished", carried, "Job finished");
    }
    return allFinished;
}

void VxJobGroup::runCompletionFunction(const VxJobControlObject& carried)
{
    const auto& completion = carried.getCompletionFunction();
    if (!completion)
        return;
    // A throwing completion function is reported here, so that the group's bookkeeping still completes.
    VxJobControlObject control = carried;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [&completion, &control] { completion(control); }, ErrorHandling::defaultCatchFunction,
        ErrorHandling::defaultFinallyInvocationData);
}

void VxJobGroup::handleAllJobsFinished()
{
    VxThreadPoolLogging::logGroupLine("VX::ThreadPool::VxJobGroup::handleAllJobsFinished", m_id,
                                      "All threads finished.");
    VxThreadPoolLogging::logGroupLine("VX::ThreadPool::VxJobGroup::handleAllJobsFinished", m_id, getStatusText());
    for (const auto& consumer : m_consumers)
        consumer->stop();
    std::vector<VX::Util::VxUuid> ids;
    for (const auto& job : m_jobs)
        ids.push_back(job->getControlObject().getJobId());
    m_announcer.announceGroupFinished(m_id, m_cancelled, std::move(ids));
}

void VxJobGroup::requestStopAllJobs()
{
    VxThreadPoolLogging::logGroupLine("VX::ThreadPool::VxJobGroup::requestStopAllJobs", m_id,
                                      "Stop of all threads of group requested.");
    Lock lock(m_lock);
    for (const auto& job : m_jobs)
    {
        auto& control = job->getControlObject();
        // Whoever claims a job first decides: a job not yet begun is reported finished now and never runs.
        if (job->tryCancelBeforeStart())
        {
            // Both flags must be set before queuing, since the message carries a copy; jobFinished
            // then skips the completion function.
            control.setFinished(true);
            control.setCancelled(true);
            m_queue_job_finished(control);
        }
        else
        {
            // Only a request: the body goes on until it checks for it, and the job is reported
            // finished when it really ends.
            job->signalJobShouldExit();
            control.setCancelled(true);
        }
    }
    m_cancelled = true;
}

// A cancelled job that neither runs nor has finished is counted nowhere, so the three numbers can
// add up to less than the number of jobs.
std::string VxJobGroup::getStatusText() const
{
    int pending = 0;
    int running = 0;
    int finished = 0;
    for (const auto& job : m_jobs)
    {
        const auto& control = job->getControlObject();
        if (control.isFinished())
            ++finished;
        else if (job->isRunning())
            ++running;
        else if (!control.isCancelled())
            ++pending;
    }
    return "Group: " + VxThreadPoolLogging::getJobGroupIdAsString(m_id) + ": Pending/Running/Finished = " +
           std::to_string(pending) + "/" + std::to_string(running) + "/" + std::to_string(finished);
}

double VxJobGroup::getProgress() const
{
    Lock lock(m_lock);
    return m_progress;
}

VxJob* VxJobGroup::findJob(const VX::Util::VxUuid& jobId) const
{
    for (const auto& job : m_jobs)
        if (job->getControlObject().getJobId() == jobId)
            return job.get();
    return nullptr;
}

// The pointers remain owned by the group and are valid only as long as it lives.
std::vector<VxJob*> VxJobGroup::getJobs() const
{
    std::vector<VxJob*> jobs;
    for (const auto& job : m_jobs)
        jobs.push_back(job.get());
    return jobs;
}
} // namespace VX::ThreadPool
