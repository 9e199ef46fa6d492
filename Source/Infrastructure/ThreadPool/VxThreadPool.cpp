/*
 * Takes jobs in, sorts them into groups, runs them on JUCE workers and removes a group once it
 * reports itself complete. A job is added first and started second; the start hands it to the
 * workers or parks it while its group is inhibited. The end of a job comes back as a queued
 * message, so groups leave the map in the message handler and not on a worker. The recursive pool
 * lock guards groups, deferred jobs and the inhibit list; the consumer registry has its own lock,
 * taken inside the pool lock where both are needed.
 */
#include "Infrastructure/ThreadPool/VxThreadPool.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/ThreadPool/VxIThreadPoolMessageThread.h"
#include "Infrastructure/ThreadPool/VxJobWithParams.h"
#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessagePoster.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "Infrastructure/ThreadPool/VxThreadPoolWorkersEnd.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Logging/LoggerImplEasylogging.h"
#include "Threading/PollingWaitLoop.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::ThreadPool
{
namespace
{
constexpr int defaultWorkerPriority = 9;
constexpr int cancelAllPollIntervalMs = 200;

// JUCE 7 knows five priority classes instead of the levels 0 to 10.
juce::Thread::Priority toJucePriority(int priority)
{
    // The first matching bound wins: 0 to 2 give background, 3 and 4 low, 5 normal, 6 and 7 high,
    // and 8 upwards highest, so the default of 9 builds workers of the highest class.
    if (priority <= 2)
        return juce::Thread::Priority::background;
    if (priority <= 4)
        return juce::Thread::Priority::low;
    if (priority == 5)
        return juce::Thread::Priority::normal;
    if (priority <= 7)
        return juce::Thread::Priority::high;
    return juce::Thread::Priority::highest;
}

void logInfo(const std::string& message)
{
    StringConcatCustom text;
    text.append(message);
    logMessage(LogLevelInfo, VxLogCategory::ThreadPool, text);
}

std::string groupNames(const std::vector<VxJobGroupId>& groups)
{
    std::string names;
    for (auto group : groups)
        names += VxThreadPoolLogging::getJobGroupIdAsString(group) + " ";
    return names;
}

bool contains(const std::vector<VxJobGroupId>& groups, VxJobGroupId group)
{
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The frame lines of a wait, as the polling waits write them.
void logWaitLine(const VxSourceLocationInfo& location, const char* suffix)
{
    Ostrel::Lib::Util::StringConcatCustom text;
    text.append(location.toShortString());
    text.appendCString(suffix);
    Ostrel::Lib::Logging::logLibraryMessage(text);
}

// Removes at most one occurrence, and callers rely on that: a group inhibited twice stays
// inhibited after one removal, and a job deferred again during its start keeps its new entry.
template <typename T>
void eraseFirst(std::vector<T>& values, const T& value)
{
    const auto found = std::find(values.begin(), values.end(), value);
    if (found != values.end())
        values.erase(found);
}
} // namespace

VxThreadPool::VxThreadPool(std::shared_ptr<VxIThreadPoolAnnouncer> announcer)
    : m_thread_pool(juce::SystemStats::getNumCpus(), 0, toJucePriority(defaultWorkerPriority))
    , m_announcer(announcer ? std::move(announcer) : std::make_shared<VxThreadPoolMessagePoster>())
    , m_worker_priority(toJucePriority(defaultWorkerPriority))
{
}

VxThreadPool::~VxThreadPool()
{
    VX_ASSERT_REPORT_ONLY(m_job_group_map.size() == 0);
    VX_ASSERT_REPORT_ONLY(m_thread_pool.getNumJobs() == 0);
    endThreadPoolWorkers(m_thread_pool);
}

void VxThreadPool::setRunLevel(RunLevel /*runLevel*/)
{
}

// Adds and starts in one hold of the pool lock, so no message handler can slip in between. The id
// comes back even for a refused job, whose completion then runs on the calling thread before this
// returns.
VX::Util::VxUuid VxThreadPool::launchJob(const std::string& name, std::function<void()> body, VxJobGroupId group,
                                         VxJobControlObject::Function completion)
{
    PoolLock lock(m_pool_lock);
    const auto jobId = VX::Util::VxUuid::createRandom();
    auto job = std::make_unique<VxJob>(
        juce::String(name), jobId, group, [body = std::move(body)](VxJobControlObject&) { body(); },
        [this](VxJobControlObject& control) { onJobFinished(control); });
    // Must be in place before addJob, since a refusal there invokes the completion straight away.
    job->getControlObject().setCompletionFunction(std::move(completion));
    addJob(std::move(job));
    startJob(jobId);
    return jobId;
}

void VxThreadPool::addJob(std::unique_ptr<VxJob> job)
{
    auto& control = job->getControlObject();
    // Tested before the group is looked up, so while the flag is set a job of any group is refused
    // and no group is created for it.
    if (m_delete_added_jobs_while_locked)
    {
        VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxThreadPool::addJob", control,
                                        "New Job not created and added because m_delete_added_jobs_while_locked is set.");
        reportRefusedJob(*job);
        return;
    }
    auto group = findJobGroup(control.getGroup());
    if (!group)
        group = createJobGroup(control.getGroup());
    // Gives access to the job whichever side owns it after the call. A refused job may still
    // belong to the local unique_ptr, so the reset has to stay behind the report and the log line.
    VxJob* added = job.get();
    const bool accepted = group->addJob(job);
    if (!accepted)
        reportRefusedJob(*added);
    VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxThreadPool::addJob", added->getControlObject(),
                                    "New Job created and added. Not started yet.");
    job.reset();
    logStatus();
}

// Runs on the caller's thread with the pool lock held. Both flags are set first, so the announcer
// and the completion see the job as ended and cancelled. The catch wrapper keeps an exception from
// the completion from breaking off addJob.
void VxThreadPool::reportRefusedJob(VxJob& job)
{
    auto& control = job.getControlObject();
    control.setFinished(true);
    control.setCancelled(true);
    m_announcer->announceJobFinished(control);
    if (const auto& completion = control.getCompletionFunction())
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&completion, &control] { completion(control); },
            ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}

std::shared_ptr<VxJobGroup> VxThreadPool::createJobGroup(VxJobGroupId groupId)
{
    // The callback queues the report instead of handling it at once, so a group that reports a job
    // while the pool walks the group map is not erased during that walk.
    auto group = std::make_shared<VxJobGroup>(groupId, &m_thread_pool, *m_announcer,
                                              [](const VxJobControlObject& control) {
                                                  queueThreadPoolMessage(std::make_shared<VxTPMessageJobFinished>(
                                                      VxMessagePayloadThreadPoolJobControlObject(control)));
                                              });
    m_job_group_map[groupId] = group;
    std::lock_guard<Ostrel::Lib::Threading::IMutex> consumerLock(m_consumer_lock);
    // Consumers are picked up at this moment: one registered later is first attached when a new
    // group with the same id is created.
    const auto [first, last] = m_progress_consumers.equal_range(groupId);
    for (auto entry = first; entry != last; ++entry)
        group->attachConsumer(entry->second, entry->first);
    return group;
}

std::shared_ptr<VxJobGroup> VxThreadPool::findJobGroup(VxJobGroupId group)
{
    const auto found = m_job_group_map.find(group);
    return found != m_job_group_map.end() ? found->second : nullptr;
}

VxJob* VxThreadPool::findJob(const VX::Util::VxUuid& jobId)
{
    // The id does not tell the group, so the groups are searched in turn. The caller must hold the
    // pool lock for as long as it uses the pointer, since the group may be deleted once the lock
    // is free.
    for (const auto& [id, group] : m_job_group_map)
        if (VxJob* job = group->findJob(jobId))
            return job;
    return nullptr;
}

bool VxThreadPool::isInhibited(VxJobGroupId group) const
{
    return contains(m_inhibit_start_list, group);
}

void VxThreadPool::startJob(const VX::Util::VxUuid& jobId)
{
    // Tested before the lookup, so a job that addJob turned away under this flag ends in a trace
    // line and not in the warning for an unknown id.
    if (m_delete_added_jobs_while_locked)
    {
        StringConcatCustom text;
        text.appendCString("New Job not started because m_delete_added_jobs_while_locked is set. JobId: ");
        text.append(jobId.getAbbreviatedString());
        logMessage(LogLevelTrace, VxLogCategory::ThreadPool, text);
        return;
    }
    VxJob* job = findJob(jobId);
    if (job == nullptr)
    {
        StringConcatCustom text;
        text.appendCString("Job start requested but not found in internal list. JobId:");
        text.append(jobId.toStdString());
        logMessage(LogLevelWarning, VxLogCategory::ThreadPool, text);
        return;
    }
    auto& control = job->getControlObject();
    // Comes before the cancel check, so a job of a cancelled group is parked too. It leaves the
    // list when deferred jobs are started, where this method checks again, or when its group is
    // deleted.
    if (isInhibited(control.getGroup()))
    {
        m_deferred_jobs.push_back(job);
        VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxThreadPool::startJob", control, "Job deferred");
        logStatus();
        return;
    }
    if (findJobGroup(control.getGroup())->isCancelled())
    {
        // The group's stop has already reported this job finished; its waiters are not left waiting.
        VxThreadPoolLogging::logJobLine(
            "VX::ThreadPool::VxThreadPool::startJob", control,
            "Job start requested but a cancel of all group jobs was invoked before. Job will not be started");
    }
    else
    {
        // With false, JUCE does not delete the job after running it; the job stays with its group.
        m_thread_pool.addJob(job, false);
        VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxThreadPool::startJob", control, "Job started");
    }
    logStatus();
}

void VxThreadPool::startDeferredJobs(const std::vector<VxJobGroupId>& groups)
{
    // A copy is needed because startJob can append to m_deferred_jobs, which would invalidate a
    // loop over it. If a group was inhibited twice and released once, the list goes from [J] to
    // [J, J] as startJob defers J again, and the erase below brings it back to [J], so J still
    // waits.
    std::vector<VxJob*> jobsToStart;
    for (VxJob* job : m_deferred_jobs)
        if (contains(groups, job->getControlObject().getGroup()))
            jobsToStart.push_back(job);
    for (VxJob* job : jobsToStart)
    {
        VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxThreadPool::startDeferredJobs", job->getControlObject(),
                                        "Start previously deferred job.");
        startJob(job->getControlObject().getJobId());
    }
    for (VxJob* job : jobsToStart)
        eraseFirst(m_deferred_jobs, job);
}

// The deferred list holds raw pointers, so the group's jobs must leave it before the group goes,
// or startDeferredJobs would later touch deleted jobs. Taking the shared_ptr by value keeps the
// group alive past its removal from the map.
void VxThreadPool::deleteJobGroup(std::shared_ptr<VxJobGroup> group)
{
    for (VxJob* job : group->getJobs())
    {
        if (std::find(m_deferred_jobs.begin(), m_deferred_jobs.end(), job) == m_deferred_jobs.end())
            continue;
        eraseFirst(m_deferred_jobs, job);
        VxThreadPoolLogging::logJobLine("VX::ThreadPool::VxThreadPool::deleteJobGroup", job->getControlObject(),
                                        "Removed job to be deleted from deferred list.");
    }
    m_job_group_map.erase(group->getId());
    // Several threads may be waiting for different groups, so all are woken and each checks its
    // own list.
    m_group_deleted.notify_all();
}

// Takes no pool lock, so a worker does not block on it here. The progress goes to the maximum
// before the payload copies the control object, so the report carries the full value.
void VxThreadPool::onJobFinished(VxJobControlObject& control)
{
    control.setProgress(control.getMaximum());
    // Runs in the finally part of the job's scope, which must not throw.
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&control] {
            queueThreadPoolMessage(
                std::make_shared<VxTPMessageJobFinished>(VxMessagePayloadThreadPoolJobControlObject(control)));
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}

// Creates the job without running it. The start is a message of its own with the same job id and
// has to be handled after this one, as startJob merely logs a warning for an id it cannot find.
void VxThreadPool::handleMessage(std::shared_ptr<VxTPMessageAddJobNoParam> message)
{
    PoolLock lock(m_pool_lock);
    const auto payload = message->getPayload();
    auto job = std::make_unique<VxJob>(payload.getName(), payload.getJobId(), payload.getGroup(),
                                       payload.getJobFunction(),
                                       [this](VxJobControlObject& control) { onJobFinished(control); });
    job->getControlObject().setCompletionFunction(payload.getFinishFunction());
    if (payload.getName().length() <= 0)
        VX::Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "msg->getName().length() > 0");
    addJob(std::move(job));
}

void VxThreadPool::handleMessage(std::shared_ptr<VxTPMessageAddJobWithParam> message)
{
    PoolLock lock(m_pool_lock);
    const auto payload = message->getPayload();
    auto job = std::make_unique<VxJobWithParams>(payload.getName(), payload.getJobId(), payload.getGroup(),
                                                 payload.getJobFunction(), payload.getParams(),
                                                 [this](VxJobControlObject& control) { onJobFinished(control); });
    job->getControlObject().setCompletionFunction(payload.getFinishFunction());
    if (payload.getName().length() <= 0)
        VX::Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "msg->getName().length() > 0");
    addJob(std::move(job));
}

void VxThreadPool::handleMessage(std::shared_ptr<VxTPMessageStartJob> message)
{
    PoolLock lock(m_pool_lock);
    startJob(message->getPayload().getJobId());
}

// Reports come from the workers and from the groups' own callback, so one can arrive after its
// group has gone; it is then logged without further effect.
void VxThreadPool::handleMessage(std::shared_ptr<VxTPMessageJobFinished> message)
{
    PoolLock lock(m_pool_lock);
    const auto& payload = message->getPayload();
    const auto& control = payload.getControlObject();
    auto group = findJobGroup(control.getGroup());
    if (group)
    {
        if (group->jobFinished(control))
            deleteJobGroup(group);
        logInfo("VxThreadPool::handleMessage(VxTPMessageJobFinished):" + payload.toString());
    }
    else
    {
        logInfo("VxThreadPool::handleMessage(VxTPMessageJobFinished): Job group not found: " + payload.toString());
    }
    logStatus();
}

void VxThreadPool::handleMessage(std::shared_ptr<VxTPMessageCancelAllJobsInGroup> message)
{
    PoolLock lock(m_pool_lock);
    if (auto group = findJobGroup(message->getPayload().getGroup()))
        group->requestStopAllJobs();
}

void VxThreadPool::handleMessage(std::shared_ptr<VxTPMessageCancelAllJobs> /*message*/)
{
    PoolLock lock(m_pool_lock);
    requestStopAllJobGroups();
}

void VxThreadPool::requestStopAllJobGroups()
{
    // The loop relies on the map staying unchanged: groups are erased later, when their finished
    // messages are handled.
    for (const auto& [id, group] : m_job_group_map)
        group->requestStopAllJobs();
}

bool VxThreadPool::hasJobGroup(VxJobGroupId group)
{
    PoolLock lock(m_pool_lock);
    return m_job_group_map.count(group) != 0;
}

bool VxThreadPool::hasDeferredJobs()
{
    PoolLock lock(m_pool_lock);
    return !m_job_group_map.empty() && !m_inhibit_start_list.empty() && !m_deferred_jobs.empty();
}

// Changes nothing; true means that the level falls into the class the workers already have. They
// are built as highest, so 8 gives true, while 7 maps to high and gives false.
bool VxThreadPool::setThreadPriority(int priority)
{
    const int priority_as_int = priority;
    VX_ASSERT(priority_as_int >= 0 && priority_as_int < 10);
    // JUCE 7 fixes its workers' priority when it builds them: only the class they already have is accepted.
    return toJucePriority(priority) == m_worker_priority;
}

// Must not be called with the pool lock held or on the thread that handles the pool's messages:
// the wait ends when finished messages have emptied the map, and either case would keep them from
// being handled.
void VxThreadPool::cancelAllAndWaitForFinishedJobs()
{
    {
        // This scope frees the lock before the wait; the poll takes it anew for each look, so the
        // handlers get their turn in between.
        PoolLock lock(m_pool_lock);
        requestStopAllJobGroups();
    }
    Ostrel::Lib::Threading::PollingWaitLoop(
        VX_SOURCE_LOCATION(),
        [this] {
            PoolLock lock(m_pool_lock);
            return !m_job_group_map.empty();
        },
        cancelAllPollIntervalMs)
        .run();
    reportWorkerThreadsFinished();
}

void VxThreadPool::cancelAndWaitForFinishedJobs(const std::vector<VxJobGroupId>& groups,
                                                const VxSourceLocationInfo& location)
{
    for (auto group : groups)
        stopAllThreadPoolJobsOfGroup(group, location);
    const auto waitLocation = VX_SOURCE_LOCATION();
    logWaitLine(waitLocation, ": Before while loop");
    // The stops reach the pool behind every message queued before them: a group that does not exist yet may be
    // about to, and only once the stops are handled does the group map tell which groups are left to end.
    InterfaceManager::getTypedInterface<VxIThreadPoolMessageThread>()->waitUntilQueuedMessagesHandled();
    {
        // The condition variable releases one level of the recursive mutex, so a caller already
        // holding the pool lock would keep the handlers out and wait for ever. The predicate can
        // lock again through anyGroupExists because it runs on the thread that owns the mutex.
        std::unique_lock<std::recursive_mutex> lock(m_pool_lock);
        m_group_deleted.wait(lock, [this, &groups] { return !anyGroupExists(groups); });
    }
    logWaitLine(waitLocation, ": After while loop");
}

void VxThreadPool::reportWorkerThreadsFinished()
{
    if (InterfaceManager::isInterfaceRegistered<Lifecycle::VxIShutdownSynchronizer>())
        InterfaceManager::getTypedInterface<Lifecycle::VxIShutdownSynchronizer>()->reportTaskFinished(
            Lifecycle::VxAsyncTaskId::ThreadPoolWorkerThreads);
}

bool VxThreadPool::anyGroupExists(const std::vector<VxJobGroupId>& groups)
{
    PoolLock lock(m_pool_lock);
    return std::any_of(groups.begin(), groups.end(),
                       [this](VxJobGroupId group) { return m_job_group_map.count(group) != 0; });
}

void VxThreadPool::addJobGroupsToInhibitStartList(const std::vector<VxJobGroupId>& groups,
                                                  bool deleteAddedJobsWhileLocked)
{
    // Entries are appended without a look for duplicates, so inhibiting nests: adding A twice
    // gives [A, A] and takes two removals. The flag does not nest; the latest call sets it.
    PoolLock lock(m_pool_lock);
    m_delete_added_jobs_while_locked = deleteAddedJobsWhileLocked;
    m_inhibit_start_list.insert(m_inhibit_start_list.end(), groups.begin(), groups.end());
    logInfo("Added job groups to inhibit start list:" + groupNames(m_inhibit_start_list));
}

void VxThreadPool::removeJobGroupsFromInhibitStartList(const std::vector<VxJobGroupId>& groups)
{
    PoolLock lock(m_pool_lock);
    // Flag and list are updated before the deferred jobs start. With the flag still set, startJob
    // would return early and the job would then be erased from the deferred list unstarted; with
    // the group still listed, it would be deferred again.
    m_delete_added_jobs_while_locked = false;
    for (auto group : groups)
        eraseFirst(m_inhibit_start_list, group);
    logInfo("Removed job groups from inhibit start list:" + groupNames(groups));
    startDeferredJobs(groups);
}

void VxThreadPool::addProgressConsumer(std::shared_ptr<VxIProgressConsumer> consumer, VxJobGroupId group)
{
    std::lock_guard<Ostrel::Lib::Threading::IMutex> lock(m_consumer_lock);
    m_progress_consumers.emplace(group, std::move(consumer));
}

// Drops one registration per call and touches the registry alone; a group that already attached
// the consumer is not told. The loop must end at the erase, which invalidates the iterator.
void VxThreadPool::removeProgressConsumer(std::shared_ptr<VxIProgressConsumer> consumer, VxJobGroupId group)
{
    std::lock_guard<Ostrel::Lib::Threading::IMutex> lock(m_consumer_lock);
    const auto [first, last] = m_progress_consumers.equal_range(group);
    for (auto entry = first; entry != last; ++entry)
    {
        if (entry->second == consumer)
        {
            m_progress_consumers.erase(entry);
            return;
        }
    }
}

void VxThreadPool::setJobProgress(const VX::Util::VxUuid& jobId, double value)
{
    PoolLock lock(m_pool_lock);
    // An id without a job is ignored, as when its group has already been deleted. The value loses
    // its fraction: 42.9 becomes 42.
    if (VxJob* job = findJob(jobId))
        job->getControlObject().setProgress(static_cast<int>(value));
}

void VxThreadPool::logStatus()
{
    // Lines that the filter drops are not built, and the log block is not claimed for them.
    if (VxLogFilter::containsLevel(LogLevelDebug) || VxLogFilter::containsCategory(VxLogCategory::ThreadPool))
        return;
    // Several callers already hold this lock, which the recursive mutex allows. It keeps the
    // groups and their job pointers valid while they are listed.
    PoolLock lock(m_pool_lock);
    if (m_job_group_map.empty())
    {
        StringConcatCustom text;
        text.appendCString("Currently no worker threads active in thread pool.");
        logMessage(LogLevelDebug, VxLogCategory::ThreadPool, text);
        return;
    }
    VxLogBlockGuard block;
    StringConcatCustom header;
    header.appendCString("Status of worker threads in thread pool:");
    logMessage(LogLevelDebug, VxLogCategory::ThreadPool, header);
    for (const auto& [id, group] : m_job_group_map)
    {
        StringConcatCustom groupLine;
        groupLine.appendCString(" - ");
        groupLine.append(group->getStatusText());
        logMessage(LogLevelDebug, VxLogCategory::ThreadPool, groupLine);
        for (VxJob* job : group->getJobs())
        {
            StringConcatCustom jobLine;
            jobLine.appendCString("   - ");
            jobLine.append(VxThreadPoolLogging::getJobDescription(job->getControlObject()));
            logMessage(LogLevelDebug, VxLogCategory::ThreadPool, jobLine);
        }
    }
}
} // namespace VX::ThreadPool
