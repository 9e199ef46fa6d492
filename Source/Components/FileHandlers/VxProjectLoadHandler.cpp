/*
 * Runs the opening of a bundle as thread-pool jobs while the calling thread blocks. The load first
 * queues an idle job, then queues, starts and awaits the unzip job and the read job in turn, and
 * starts the idle one last. The job bodies hand the file work to the VxIProjectBundleFiles object
 * and record their outcome in a shared flag block. The finish functions complete that block, and
 * the waiting thread polls it. Once the error flag is set, later stages are skipped and the
 * group's jobs are stopped.
 */
#include "Components/FileHandlers/VxProjectLoadHandler.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobNoParams.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Threading/PollingWaitLoop.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace VX::FileHandling
{
using ErrorHandling::VxTryCatchWrapper;
using ThreadPool::VxJobControlObject;

namespace
{
constexpr const char* keepOpenJobName = "LoadProgressBarHelperThread";

// Only queues the job; it waits in the pool until startThreadPoolJob is called with the same id.
// Putting every job here into the one LoadProject group is what lets a single group check or stop
// cover them all.
void queueLoadGroupJob(const juce::String& name, const Util::VxUuid& jobId, ThreadPool::VxJob::Body body,
                       VxJobControlObject::Function finish)
{
    ThreadPool::VxMessagePayloadAddThreadPoolJobNoParams payload(name, jobId, ThreadPool::LoadProject);
    payload.setJobFunction(std::move(body));
    payload.setFinishFunction(std::move(finish));
    ThreadPool::queueThreadPoolMessage(std::make_shared<ThreadPool::VxTPMessageAddJobNoParam>(std::move(payload)));
}
} // namespace

// Without a registered pool the pointer stays null, isLoadGroupPresent answers false and the load
// fails at its first group check.
VxProjectLoadHandler::VxProjectLoadHandler(VxIProjectBundleFiles& files, juce::File bundle)
    : m_thread_pool(InterfaceManager::isInterfaceRegistered<ThreadPool::VxIThreadPool>()
                        ? InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>()
                        : nullptr)
    , m_files(files)
    , m_bundle(std::move(bundle))
{
    // The load cannot be cancelled from the progress window.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageProgressBarSetCancelFunctor>(std::function<void()>(), false));
}

// The idle job has to be queued before the unzip job, or the group could end between the two
// working jobs and look cancelled. Starting it on success lets the group run out; load does not
// wait for that.
bool VxProjectLoadHandler::load(const juce::File& bundle)
{
    addKeepProgressBarOpenThread();
    unzipProjectBundle(bundle);
    failWhenGroupEnded();
    if (!m_flags->error)
    {
        loadProjectConfigFile();
        failWhenGroupEnded();
        if (!m_flags->error)
            ThreadPool::startThreadPoolJob(m_keep_open_job_id);
    }
    // This also removes the idle job, which is still unstarted after a failure and would otherwise
    // keep the group present.
    if (m_flags->error)
        ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::LoadProject, VX_SOURCE_LOCATION());
    return !m_flags->error;
}

void VxProjectLoadHandler::addKeepProgressBarOpenThread()
{
    m_keep_open_job_id = Util::VxUuid::createRandom();
    // It ends before it is started only when its group was cancelled or the pool did not take it.
    queueLoadGroupJob(keepOpenJobName, m_keep_open_job_id, [](VxJobControlObject&) {},
                      [flags = m_flags](VxJobControlObject&) { flags->keep_open_ended = true; });
}

void VxProjectLoadHandler::unzipProjectBundle(const juce::File& bundle)
{
    const auto start = std::chrono::steady_clock::now();
    m_bundle = bundle;
    // The flag starts out true, so without this the wait would return at once. It is cleared
    // before queueing because clearing it later could wipe out a finish that was already reported.
    m_flags->unzip_finished = false;
    m_unzip_job_id = Util::VxUuid::createRandom();
    queueLoadGroupJob(Resources::translateText("TextIdMainStatusLoadingProjectBundle"), m_unzip_job_id,
                      getUnzipJobFunction(), finishFunction(&JobFlags::unzip_ran, &JobFlags::unzip_finished));
    ThreadPool::startThreadPoolJob(m_unzip_job_id);
    waitForJob(m_flags->unzip_finished, VX_SOURCE_LOCATION());

    // The time covers queueing and polling as well as the unpacking itself, so a short unzip can
    // read longer than it took.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    StringConcatCustom line;
    line.appendJuceString(unzipTimeLogText(elapsed.count(), m_flags->error));
    logMessage(LogLevelInfo, VxLogCategory::FileHandling, line);
}

void VxProjectLoadHandler::loadProjectConfigFile()
{
    m_flags->config_finished = false;
    m_config_job_id = Util::VxUuid::createRandom();
    queueLoadGroupJob(Resources::translateText("TextIdMainStatusLoadingProjectConfig"), m_config_job_id,
                      getLoadConfigJobFunction(), finishFunction(&JobFlags::config_ran, &JobFlags::config_finished));
    ThreadPool::startThreadPoolJob(m_config_job_id);
    waitForJob(m_flags->config_finished, VX_SOURCE_LOCATION());
}

// Only the finish function ends a wait: the pool runs it for every job it took, refused or discarded, after
// the body, so this handler outlives every body it waited for.
VxJobControlObject::Function VxProjectLoadHandler::finishFunction(std::atomic<bool> JobFlags::*ran,
                                                                  std::atomic<bool> JobFlags::*finished) const
{
    // The error is stored before the finished flag, so a waiter that sees the job finished also
    // sees that its body was skipped. The flags are captured by shared pointer and the handler
    // itself is not, so this may run after the handler has gone.
    return [flags = m_flags, ran, finished](VxJobControlObject&) {
        if (!((*flags).*ran))
            flags->error = true;
        ((*flags).*finished) = true;
    };
}

// Also ends when the group has gone while the job had not finished: a job stopped before it began is dropped
// without its finish function. The finish function of a job that ran has run before its group goes.
void VxProjectLoadHandler::waitForJob(const std::atomic<bool>& finished, VxSourceLocationInfo location)
{
    // The group may not exist yet at the first polls, as the job was only queued by message, so
    // absence counts only after presence. Polls of absent, absent, present, absent end the wait at
    // the fourth; absent alone keeps it waiting.
    bool groupSeen = false;
    bool groupGone = false;
    Ostrel::Lib::Threading::PollingWaitLoop(
        std::move(location), [&] { return !finished && !groupGone; }, WaitIntervalMs)
        .run([&] {
            const bool exists = isLoadGroupPresent();
            groupGone = groupSeen && !exists;
            groupSeen = groupSeen || exists;
        });
    // Read again after the loop, so a job that finished just as its group went still counts as
    // finished.
    if (!finished)
        m_flags->error = true;
}

bool VxProjectLoadHandler::isLoadGroupPresent() const
{
    return m_thread_pool != nullptr && m_thread_pool->hasJobGroup(ThreadPool::LoadProject);
}

// The keep-open job holds the group until it is started last; a group that ended before was cancelled.
void VxProjectLoadHandler::failWhenGroupEnded()
{
    // Both tests are needed: the flag catches an idle job that ended through its finish function,
    // the group check one that was dropped without it.
    if (m_flags->keep_open_ended || !isLoadGroupPresent())
        m_flags->error = true;
}

void VxProjectLoadHandler::unzipProjectBundleJobCallback(VxJobControlObject& job)
{
    // Set before anything that can throw, so that a body that failed is told apart from one that
    // was skipped.
    m_flags->unzip_ran = true;
    // The handler adds no rethrow here, unlike the one of the read job; load learns of a failed
    // unzip from the error flag.
    VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            job.incrementProgress(10);
            job.setWeight(UnzipJobWeight);
            m_files.unzipProjectBundle(m_bundle);
        },
        [this](ErrorHandling::CatchData&) { m_flags->error = true; }, ErrorHandling::defaultFinallyInvocationData);
}

void VxProjectLoadHandler::LoadProjectConfigFileCallback(VxJobControlObject& job)
{
    m_flags->config_ran = true;
    VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            job.setWeight(ReadJobWeight);
            m_files.readProjectFile(job);
        },
        [this](ErrorHandling::CatchData& catchData) {
            m_flags->error = true;
            // Handed on to the job's own scope, which ends the job as failed.
            if (VxTryCatchWrapper::getDepth() > 1)
                catchData.m_actions |= ErrorHandling::Rethrow;
        },
        ErrorHandling::defaultFinallyInvocationData);
}

VxJobControlObject::Function VxProjectLoadHandler::getUnzipJobFunction()
{
    // The bound function holds a bare pointer to this handler, so it may only be run while the
    // handler exists.
    return std::bind(&VxProjectLoadHandler::unzipProjectBundleJobCallback, this, std::placeholders::_1);
}

VxJobControlObject::Function VxProjectLoadHandler::getLoadConfigJobFunction()
{
    return std::bind(&VxProjectLoadHandler::LoadProjectConfigFileCallback, this, std::placeholders::_1);
}

juce::String VxProjectLoadHandler::unzipTimeLogText(std::int64_t milliseconds, bool failed)
{
    char seconds[32];
    // %g keeps six significant digits and drops trailing zeros: 2000 ms gives "2", 1234567 ms
    // gives "1234.57".
    std::snprintf(seconds, sizeof(seconds), "%g", static_cast<double>(milliseconds) / 1000.0);
    const char* text = failed ? "Load project. Loading project bundle file failed after: "
                              : "Load project. Finished loading project bundle file: ";
    return juce::String(text) + juce::String(seconds) + " sec";
}
} // namespace VX::FileHandling
