/*
 * Starts and clears groove processing and reports each outcome to the state machine as an event. A
 * run pauses playback, holds back preview thumbnails and switches off change propagation; endRun
 * undoes all three, whether the run completes or its start throws. Clearing stops the jobs
 * concerned, takes the write lock and lets a pool job empty the sides while the calling thread
 * waits for it. The project state flags are changed only once the run or the clearing has ended.
 */
#include "Components/ProjectHandling/VxGrooveProcessing.h"

#include "Components/ProjectData/Issues/VxIssueContainer.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxPlaybackPause.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobNoParams.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "SignalProcessing/Common/VxIGrooveProcessingProject.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace VX::ProjectHandling
{
namespace
{
using Data::VxProjectDataChangePropagationInhibitor;
using Ostrel::Lib::StateMachine::VxEvent;

// The longest pause between two looks at the job group; the end of the job wakes the waiting
// thread earlier.
constexpr std::chrono::milliseconds clearJobPollInterval{100};
constexpr int clearJobProgressSpan = 30;

void switchProcessWideChangePropagation(bool enable)
{
    VxProjectDataChangePropagationInhibitor::enableChangePropagation(enable,
                                                                    VxProjectDataChangePropagationInhibitor::ProcessWide);
}

// One call per flag, in the given order, so that each change is logged on its own.
void removeGrooveFlags(VxIProjectState& state)
{
    for (const int flag : {VxProjectStateFlag::HasGrooveData, VxProjectStateFlag::HasAnalysisData,
                           VxProjectStateFlag::HasPreviewData, VxProjectStateFlag::GrooveNeedsUpdate,
                           VxProjectStateFlag::AnalysisNeedsUpdate, VxProjectStateFlag::PreviewNeedsUpdate})
        state.removeFlag(flag);
}
} // namespace

// The flag is set under the mutex, so the change cannot slip between the waiter's test and its
// sleep. A second call changes nothing, which matters because both the completion and the pool's
// message may end the same wait.
void VxGrooveProcessing::ClearJobWait::end()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }
    m_ended_signal.notify_all();
}

// Answers whether the wait has ended, not whether time ran out. If end() came first, it returns
// true without sleeping.
bool VxGrooveProcessing::ClearJobWait::waitFor(std::chrono::milliseconds interval)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended_signal.wait_until(lock, std::chrono::steady_clock::now() + interval, [this] { return m_ended; });
    return m_ended;
}

VxGrooveProcessing::VxGrooveProcessing(SignalProcessing::VxIGrooveProcessingProject& project)
    : m_project(project)
    , m_handler(project)
{
    m_thread_pool = InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>();
    m_project_state = InterfaceManager::getTypedInterface<VxIProjectState>();
    VxMessageHandler::registerMessageCallback(this, &VxGrooveProcessing::onThreadPoolJobFinished);
}

VxGrooveProcessing::~VxGrooveProcessing() = default;

void VxGrooveProcessing::handleEventGenerateGroove(std::shared_ptr<VxEventGenerateGroove> event)
{
    generateGroove(event->getSource());
}

// Clearing and cancelling do the same work and differ only in the event sent at the end: 18 here,
// 19 for a cancel.
void VxGrooveProcessing::handleEventClearGroove(std::shared_ptr<VxEvent<16>>)
{
    clearGroove(StateMachineClient::EventId::GrooveProcessingDidFinish);
}

void VxGrooveProcessing::handleEventCancelGrooveProcessing(std::shared_ptr<VxEvent<17>>)
{
    clearGroove(StateMachineClient::EventId::GrooveProcessingDidCancel);
}

// The read lock is gone when this returns, so the run does not start under it.
bool VxGrooveProcessing::hasSideWithTracks()
{
    VxProjectDataLock lock(LockFlags::AccessRead, VX_SOURCE_LOCATION());
    return !m_project.getProjectData(lock.getAccess()).hasNoTracks();
}

// A start that fails half-way throws and still ends its pass through the handler's completion: the run ends,
// and posts its follow-up, only at the first of the two.
void VxGrooveProcessing::generateGroove(Source source)
{
    // Shared, because the completion can still be called after this function has returned.
    const auto runEnded = std::make_shared<std::atomic<bool>>(false);
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this, source, runEnded] {
            // Kept in a member, since playback has to stay paused beyond this function, until
            // endRun releases it.
            m_run_pause = pausePlaybackForDataChange();
            // Preview thumbnails read the preview buffers without the lock, and the run rewrites them.
            m_thread_pool->addJobGroupsToInhibitStartList({ThreadPool::PreviewThumbnailGeneration}, false);
            // Cancelling comes after the inhibition; the other way round, a new thumbnail job
            // could start between the two calls.
            m_thread_pool->cancelAndWaitForFinishedJobs({ThreadPool::PreviewThumbnailGeneration}, VX_SOURCE_LOCATION());
            const bool sidesWithTracks = hasSideWithTracks();
            switchProcessWideChangePropagation(false);
            m_handler.startGrooveProcessing([this, source, sidesWithTracks, runEnded](FinishState state) {
                if (!runEnded->exchange(true))
                    grooveProcessingFinished(state, source, sidesWithTracks);
            });
        },
        [this, runEnded](ErrorHandling::CatchData&) {
            // If the completion has already been called, it has ended the run and sent its event,
            // and a second round would repeat both.
            if (runEnded->exchange(true))
                return;
            endRun();
            // The type of event that handleEventCancelGrooveProcessing takes, which clears the
            // groove data.
            StateMachine::sendStateMachineEvent<VxEvent<17>>();
        },
        ErrorHandling::defaultFinallyInvocationData);
}

// Runs once for each started run, which the runEnded flag sees to. Propagation is switched on
// again before playback may resume.
void VxGrooveProcessing::endRun()
{
    switchProcessWideChangePropagation(true);
    m_thread_pool->removeJobGroupsFromInhibitStartList({ThreadPool::PreviewThumbnailGeneration});
    m_run_pause.release();
}

void VxGrooveProcessing::grooveProcessingFinished(FinishState state, Source source, bool sidesWithTracks)
{
    // First of all, so that pause and inhibition are lifted before the follow-up event is sent, on
    // success and on failure alike.
    endRun();
    if (state != FinishState::SuccessfulFinished)
    {
        StateMachine::sendStateMachineEvent<VxEvent<17>>();
        return;
    }
    // A run over sides without tracks has produced nothing the flags could announce.
    if (sidesWithTracks)
    {
        // Processing after a load leaves IsSaved as it is; a run from another source marks the
        // project as changed.
        if (source != Source::LoadProject)
            m_project_state->removeFlag(VxProjectStateFlag::IsSaved);
        for (const int flag : {VxProjectStateFlag::HasGrooveData, VxProjectStateFlag::HasAnalysisData,
                               VxProjectStateFlag::HasPreviewData})
            m_project_state->addFlag(flag);
        for (const int flag : {VxProjectStateFlag::GrooveNeedsUpdate, VxProjectStateFlag::AnalysisNeedsUpdate,
                               VxProjectStateFlag::PreviewNeedsUpdate})
            m_project_state->removeFlag(flag);
    }
    StateMachine::sendStateMachineEvent<VxEvent<18>>();
}

void VxGrooveProcessing::clearGroove(StateMachineClient::EventId followUp)
{
    // Both cancellations wait for their jobs before the write lock is taken. A job that still
    // needed the project data could not finish while this thread held it, and the two would wait
    // for each other.
    m_thread_pool->cancelAndWaitForFinishedJobs({ThreadPool::GrooveProcessing}, VX_SOURCE_LOCATION());
    m_thread_pool->cancelAndWaitForFinishedJobs({ThreadPool::MasterThumbnailGeneration,
                                                 ThreadPool::PreviewThumbnailGeneration, ThreadPool::LoadProject,
                                                 ThreadPool::SaveProjectBundle},
                                                VX_SOURCE_LOCATION());
    const auto pause = pausePlaybackForDataChange();
    VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());

    // Shared with the job's finish function, so it stays valid even if the job ends after the
    // waiting has been given up.
    const auto wait = std::make_shared<ClearJobWait>();
    {
        const std::lock_guard<std::mutex> waitLock(m_clear_wait_mutex);
        // Stored before the job is queued, so that a report of the job being dropped finds the
        // wait it has to end.
        m_clear_wait = wait;
    }
    ThreadPool::VxMessagePayloadAddThreadPoolJobNoParams payload("Clear groove", wait->m_job_id,
                                                                 ThreadPool::ClearGroove);
    payload.setJobFunction([this](ThreadPool::VxJobControlObject& control) { clearGrooveJob(control); });
    payload.setFinishFunction([wait](ThreadPool::VxJobControlObject&) { wait->end(); });
    ThreadPool::queueThreadPoolMessage(std::make_shared<ThreadPool::VxTPMessageAddJobNoParam>(std::move(payload)));
    ThreadPool::startThreadPoolJob(wait->m_job_id);
    waitForClearJob(*wait);

    // Reached with the write lock still held. Both ids remove the same flags and differ only in
    // the event sent.
    switch (followUp)
    {
        case StateMachineClient::EventId::GrooveProcessingDidFinish:
            removeGrooveFlags(*m_project_state);
            StateMachine::sendStateMachineEvent<VxEvent<18>>();
            break;
        case StateMachineClient::EventId::GrooveProcessingDidCancel:
            removeGrooveFlags(*m_project_state);
            StateMachine::sendStateMachineEvent<VxEvent<19>>();
            break;
        default:
            ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::UndefinedEntity>(VX_SOURCE_LOCATION(),
                                                                                                   false);
            break;
    }
}

// The job's completion ends the wait; so does the pool's report of a job it dropped unrun (cancelled before it
// started), which runs no completion. The group vanishing after it was seen covers a report that cannot come
// because the message loop has stopped.
void VxGrooveProcessing::waitForClearJob(ClearJobWait& wait)
{
    bool groupSeen = false;
    while (!wait.waitFor(clearJobPollInterval))
    {
        const bool groupExists = m_thread_pool->hasJobGroup(ThreadPool::ClearGroove);
        if (groupSeen && !groupExists)
            break;
        // The first looks may come before the pool has taken the queued job, so a missing group
        // counts only once it has been seen. Absent, present, absent ends the loop at the third
        // look; absent, absent goes on.
        groupSeen = groupSeen || groupExists;
    }
    const std::lock_guard<std::mutex> waitLock(m_clear_wait_mutex);
    // A report that arrives from now on finds no wait; the object itself lives on through the
    // pointer in clearGroove.
    m_clear_wait.reset();
}

void VxGrooveProcessing::onThreadPoolJobFinished(const VxMessageThreadPoolJobFinished& message)
{
    const auto& control = message.getPayload().getControlObject();
    if (control.getGroup() != ThreadPool::ClearGroove)
        return;
    const std::lock_guard<std::mutex> waitLock(m_clear_wait_mutex);
    // The job id is compared as well as the group, so a late report about an earlier clearing does
    // not end the current wait.
    if (m_clear_wait && m_clear_wait->m_job_id == control.getJobId())
        m_clear_wait->end();
}

// Runs while the clearing thread holds the project data write-locked for it.
void VxGrooveProcessing::clearGrooveJob(ThreadPool::VxJobControlObject& control)
{
    const VxProjectDataAccess access(AccessType::Write, true);
    auto& sides = m_project.getProjectData(access).getSides();
    // Also keeps the division below from dividing by zero.
    if (sides.empty())
        return;
    // Whole-number division: 2 sides give steps of 15 and end at 30, 4 sides give steps of 7 and
    // end at 28.
    const int step = clearJobProgressSpan / static_cast<int>(sides.size());
    int progress = 0;
    for (auto& side : sides)
    {
        side.getPreviewAudio() = juce::AudioBuffer<float>(2, 0);
        side.getGrooveBuffer() = Data::VxGrooveBuffer(0);
        side.getGrooveStatistics().clear();
        // The old content moves into a temporary and is destroyed with it at the end of the
        // statement.
        Data::VxGrooveSummary().swap(side.getGrooveSummary());
        side.getIssueContainer() = Data::VxIssueContainer();
        side.getMetadata().m_used_capacity.assign(0.0);
        side.setSavedWithGroove(false);
        progress += step;
        control.setProgress(progress);
    }
}
} // namespace VX::ProjectHandling
