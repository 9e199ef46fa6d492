/*
 * Writes the project's documents and then has the bundle zipped, either by a pool job or directly
 * on the calling thread. The read lock is taken once at the start and held until the save returns,
 * so it also spans the work of the pool job, whose body takes no lock itself. In the threaded case
 * the worker reports through a shared flag block, and the waiting thread sleeps on its condition
 * variable, waking at intervals to pass on progress and to check that the job's group still
 * exists.
 */
#include "Components/FileHandlers/VxProjectSaveHandler.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobNoParams.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace VX::FileHandling
{
using ErrorHandling::VxTryCatchWrapper;
using ThreadPool::VxJobControlObject;

namespace
{
// A missing configuration item counts as yes, so the threaded save is the default.
bool isSaveInBackground()
{
    const auto* item = Config::getConfigItem<Config::VxConfigItemId::SaveProjectInBackground>();
    return item == nullptr || item->get();
}
} // namespace

VxProjectSaveHandler::VxProjectSaveHandler(VxIProjectBundleFiles& files, juce::File bundle)
    : m_thread_pool(InterfaceManager::isInterfaceRegistered<ThreadPool::VxIThreadPool>()
                        ? InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>()
                        : nullptr)
    , m_files(files)
    , m_target(std::move(bundle))
{
    // The save cannot be cancelled from the progress window.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageProgressBarSetCancelFunctor>(std::function<void()>(), false));
}

bool VxProjectSaveHandler::saveProjectBundle(const juce::File& target)
{
    m_target = target;
    m_flags->error = false;
    const ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
    // This runs outside the try/catch scopes below, so a failure here leaves as an exception in
    // both modes and no bundle is begun.
    m_files.writeProjectFile(lock.getAccess());

    const auto start = std::chrono::steady_clock::now();
    if (isSaveInBackground())
    {
        saveBundleThreaded();
    }
    else
    {
        // The failure is always rethrown here, so the log line below reports a failed save only
        // for the threaded path.
        VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [this] { m_files.saveProjectBundle(m_target, &m_progress); },
            [this](ErrorHandling::CatchData& catchData) {
                m_flags->error = true;
                catchData.m_actions |= ErrorHandling::Rethrow;
            },
            ErrorHandling::defaultFinallyInvocationData);
    }

    StringConcatCustom line;
    line.appendJuceString(saveTimeLogText(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count(),
        m_flags->error));
    logMessage(LogLevelInfo, VxLogCategory::FileHandling, line);
    return !m_flags->error;
}

void VxProjectSaveHandler::saveBundleThreaded()
{
    m_job_id = Util::VxUuid::createRandom();
    // Cleared before the job is queued: a pool that refuses the job reports it finished at once.
    m_flags->finished = false;
    ThreadPool::VxMessagePayloadAddThreadPoolJobNoParams payload(
        Resources::translateText("TextIdMainStatusSavingProjectBundle"), m_job_id, ThreadPool::SaveProjectBundle);
    payload.setJobFunction(getSaveJobFunction());
    // The captured shared pointer keeps the mutex and the condition variable alive until
    // markFinished has returned, even if the waiting thread has already left.
    payload.setFinishFunction([flags = m_flags](VxJobControlObject&) {
        if (!flags->ran)
            flags->error = true;
        flags->markFinished();
    });
    ThreadPool::queueThreadPoolMessage(std::make_shared<ThreadPool::VxTPMessageAddJobNoParam>(std::move(payload)));
    ThreadPool::startThreadPoolJob(m_job_id);

    // Waited for to its end even after a failure, as the body works on this handler; the wait also ends when
    // the group has gone while the job had not finished (a job stopped before it began is dropped without
    // its finish function, and the finish function of a job that ran has run before its group goes).
    bool groupSeen = false;
    bool groupGone = false;
    while (!m_flags->finished && !groupGone)
    {
        // The fraction becomes a percentage: 0.25 is shown as 25.
        if (m_thread_pool != nullptr)
            m_thread_pool->setJobProgress(m_job_id, readProgress() * 100.0);
        if (m_flags->waitForFinished(std::chrono::milliseconds(WaitIntervalMs)))
            break;
        // Absence counts only once the group has been seen, because the queued job may not have
        // reached the pool yet: absent, present, absent ends the loop, absent alone does not.
        const bool exists = m_thread_pool != nullptr && m_thread_pool->hasJobGroup(ThreadPool::SaveProjectBundle);
        groupGone = groupSeen && !exists;
        groupSeen = groupSeen || exists;
    }
    // Leaving the loop without the finished flag means the job was dropped, so no bundle may be
    // reported as saved.
    if (!m_flags->finished)
        m_flags->error = true;
    if (m_flags->error)
        ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::SaveProjectBundle, VX_SOURCE_LOCATION());
}

void VxProjectSaveHandler::JobFlags::markFinished()
{
    {
        // Setting the flag under the mutex closes the gap between the waiter's check and its
        // sleep, in which a notification would be lost. Notifying after the unlock spares the
        // woken thread from blocking on the mutex.
        const std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    finishedSignal.notify_all();
}

bool VxProjectSaveHandler::JobFlags::waitForFinished(std::chrono::milliseconds interval)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is tested before sleeping and after each wake-up, so an earlier finish returns
    // at once and a spurious wake-up does not end the wait. At the timeout the flag's current
    // value is the answer.
    return finishedSignal.wait_for(lock, interval, [this] { return finished.load(); });
}

double VxProjectSaveHandler::readProgress() const
{
    double progress = 0.0;
    // The save interface takes a plain double pointer, so the member cannot be a std::atomic and
    // is read through the compiler's builtin instead. Relaxed order is enough, as no other data
    // depends on the value.
    __atomic_load(&m_progress, &progress, __ATOMIC_RELAXED);
    return progress;
}

void VxProjectSaveHandler::saveProjectBundleJobCallback(VxJobControlObject& job)
{
    // Has to come before the work: the finish function treats a job without this mark as one that
    // did not run.
    m_flags->ran = true;
    VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            job.setWeight(SaveJobWeight);
            m_files.saveProjectBundle(m_target, &m_progress);
        },
        [this](ErrorHandling::CatchData& catchData) {
            m_flags->error = true;
            // Handed on to the job's own scope, which ends the job as failed.
            if (VxTryCatchWrapper::getDepth() > 1)
                catchData.m_actions |= ErrorHandling::Rethrow;
        },
        ErrorHandling::defaultFinallyInvocationData);
}

VxJobControlObject::Function VxProjectSaveHandler::getSaveJobFunction()
{
    // Binds a bare pointer to this handler, which is why saveBundleThreaded waits for the job's
    // end.
    return std::bind(&VxProjectSaveHandler::saveProjectBundleJobCallback, this, std::placeholders::_1);
}

juce::String VxProjectSaveHandler::saveTimeLogText(std::int64_t nanoseconds, bool failed)
{
    char seconds[32];
    // The integer division cuts off the fraction before the conversion to double: 2600000000 ns
    // gives "2" and 999999999 ns gives "0".
    std::snprintf(seconds, sizeof(seconds), "%g", static_cast<double>(nanoseconds / 1000000000LL));
    const char* text = failed ? "Save project. Saving project bundle file failed after: "
                              : "Save project. Finished saving project bundle file: ";
    return juce::String(text) + juce::String(seconds) + " sec";
}
} // namespace VX::FileHandling
