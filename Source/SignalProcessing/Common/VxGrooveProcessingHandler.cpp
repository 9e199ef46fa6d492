/*
 * Runs layout, analysis and preview as thread pool jobs for each project side that has tracks, all
 * within one pass that startGrooveProcessing opens and grooveProcessingEndHandling closes. The
 * three jobs of a side are queued together, but the start launches only the layouts; a layout that
 * ends uncancelled makes onThreadPoolJobFinished launch the other two. m_pass_jobs holds the jobs
 * whose end is still to be reported, and the pass is over once it is empty and the start has
 * marked its jobs as added. Start and reports can meet on different threads, so m_pass_mutex
 * guards this bookkeeping and claimPassEnd lets only one side take the end.
 */
#include "SignalProcessing/Common/VxGrooveProcessingHandler.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadStartThreadPoolJob.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolPosting.h"
#include "SignalProcessing/Analysis/VxGrooveAnalysis.h"
#include "SignalProcessing/Common/VxIGrooveProcessingProject.h"
#include "SignalProcessing/Common/VxJobStopRequest.h"
#include "SignalProcessing/Layout/VxGrooveLayoutInputs.h"
#include "SignalProcessing/Preview/VxGroovePreview.h"
#include "Utilities/VxAssertUtils.h"

#include <array>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace VX::SignalProcessing
{
namespace
{
using ProjectHandling::AccessType;
using ProjectHandling::LockFlags;
using ProjectHandling::VxProjectDataAccess;
using ThreadPool::VxJobControlObject;
using ThreadPool::VxJobFunctorParams;
using ThreadPool::VxJobFunctorParams_SideIndex;

// getFinishStateName indexes this with the numeric value of a state, so the order has to follow
// the values of FinishState.
constexpr std::array<std::string_view, 4> FinishStateNames{"Unknown", "Cancelled", "ErrorOccurred",
                                                           "SuccessfulFinished"};

void logGrooveProcessingLine(LogLevel level, const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(level, VxLogCategory::GrooveProcessing, line);
}

// A null pointer and parameters of another type both make the cast yield null. If the precondition
// check returns in that case, the result is -1, which is no valid side index.
int grooveJobSideIndex(const std::shared_ptr<VxJobFunctorParams>& params)
{
    const auto* sideIndex = dynamic_cast<const VxJobFunctorParams_SideIndex*>(params.get());
    VX_PRECONDITION(sideIndex != nullptr);
    return sideIndex != nullptr ? sideIndex->getSideIndex() : -1;
}

// The record view draws the summary as the side's groove: an analysis that was stopped or failed leaves
// none rather than a part of one.
class GrooveSummaryOfFinishedAnalysis
{
public:
    // Remembers how many exceptions are in flight now, so that the destructor can tell a new one
    // from one that was already unwinding when the guard was made.
    GrooveSummaryOfFinishedAnalysis(Data::VxSide& side, const VxJobControlObject& control)
        : m_side(side), m_control(control), m_exceptions(std::uncaught_exceptions())
    {
    }

    ~GrooveSummaryOfFinishedAnalysis()
    {
        // With 0 exceptions at construction, a throw inside the stage makes this 1 > 0 during
        // unwinding. A stop request raises nothing, so it is asked for separately. Swapping with a
        // temporary hands the old content to that temporary, which frees it at the end of the
        // statement.
        if (std::uncaught_exceptions() > m_exceptions || isJobStopRequested(m_control))
            Data::VxGrooveSummary().swap(m_side.getGrooveSummary());
    }

    GrooveSummaryOfFinishedAnalysis(const GrooveSummaryOfFinishedAnalysis&) = delete;
    GrooveSummaryOfFinishedAnalysis& operator=(const GrooveSummaryOfFinishedAnalysis&) = delete;

private:
    // Both are references: the side and the control object have to outlive the guard.
    Data::VxSide& m_side;
    const VxJobControlObject& m_control;
    const int m_exceptions;
};

// Skips a stage whose results are up to date: its line, progress 100, and the job finishes normally.
bool skipGrooveStageWhenUpToDate(const VxIGrooveProcessingProject& project, VxGrooveProjectStateFlag hasData,
                                 VxGrooveProjectStateFlag needsUpdate, const char* skipLine,
                                 VxJobControlObject& control)
{
    // The job returns without being cancelled, so a skipped layout still lets
    // onThreadPoolJobFinished start the analysis and preview of its side, and each of these
    // decides for itself whether to skip.
    if (!isGrooveStageUpToDate(project, hasData, needsUpdate))
        return false;
    logGrooveProcessingLine(LogLevelInfo, skipLine);
    control.setProgress(100);
    return true;
}
} // namespace

// The data lock is only prepared here; startGrooveProcessing takes it and
// grooveProcessingEndHandling gives it back.
VxGrooveProcessingHandler::VxGrooveProcessingHandler(VxIGrooveProcessingProject& project)
    : m_project_state(project)
    , m_log_writer(LogLevelTrace, VxLogCategory::GrooveProcessing, 40)
    , m_data_lock(LockFlags::DeferLock | LockFlags::ExplicitUnlock | LockFlags::NoThreadCheck, VX_SOURCE_LOCATION())
{
    VxMessageHandler::registerMessageCallback(this, &VxGrooveProcessingHandler::onThreadPoolJobFinished);
    VxMessageHandler::registerMessageCallback(this, &VxGrooveProcessingHandler::onAllThreadPoolGroupJobsFinished);
}

VxGrooveProcessingHandler::~VxGrooveProcessingHandler() = default;

// A value outside the table gives an empty view instead of reading past its end.
std::string_view VxGrooveProcessingHandler::getFinishStateName(int state)
{
    return state >= 0 && state < static_cast<int>(FinishStateNames.size())
               ? FinishStateNames[static_cast<std::size_t>(state)]
               : std::string_view();
}

// Opens a pass: resets the bookkeeping, takes the project data for writing, queues every job and
// only then starts the layouts. onFinished is called at the very end of
// grooveProcessingEndHandling with the final state.
void VxGrooveProcessingHandler::startGrooveProcessing(std::function<void(FinishState)> onFinished)
{
    m_finished_callback = std::move(onFinished);
    // Unknown marks the pass as open: onAllThreadPoolGroupJobsFinished handles a report only while
    // this value stands and otherwise just logs it.
    m_finish_state = Unknown;
    {
        const std::lock_guard<std::mutex> lock(m_pass_mutex);
        m_jobs_added = false;
        m_cancel_pending = false;
        m_pass_jobs.clear();
        m_pass_cancelled = false;
        m_pass_end_claimed = false;
    }
    // Offered before any job exists, so a cancel may arrive during the queueing below;
    // grooveProcessingCancelledCallback then only notes it in m_cancel_pending.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProgressBarSetCancelFunctor>(
        [this] { grooveProcessingCancelledCallback(); }, true));

    m_processing_timer.m_start = Util::VxSteadyClock::nowNanoseconds();
    m_processing_timer.m_stop = Util::VxDurationTimer::NotStopped;
    m_error_occurred = false;
    {
        VxLogBlockGuard block;
        m_log_writer.writeBanner("Groove processing started");
    }

    // Held beyond this method for the whole pass. Every way out therefore has to lead to
    // grooveProcessingEndHandling, which unlocks it, even when the queueing throws.
    m_data_lock.lock(AccessType::Write);
    std::vector<Util::VxUuid> layoutJobs;
    std::set<Util::VxUuid> queued;
    try
    {
        const VxProjectDataAccess access(AccessType::Write, true);
        const auto& sides = m_project_state.getProjectData(access).getSides();
        for (int position = 0; position < static_cast<int>(sides.size()); ++position)
        {
            // Sides without tracks get no jobs, but the position still counts them: with side 0
            // empty and side 1 filled, the only jobs carry side index 1.
            if (sides[static_cast<std::size_t>(position)].getTracks().empty())
                continue;
            const auto params = std::make_shared<VxJobFunctorParams_SideIndex>(position);
            // The ids are drawn before the jobs exist, so the entry stored under the layout's id
            // can already name the two jobs that have to follow it.
            const SideJobIds ids{Util::VxUuid::createRandom(), Util::VxUuid::createRandom(),
                                 Util::VxUuid::createRandom()};
            {
                // Known before they are added: their end may be reported before the start is through.
                const std::lock_guard<std::mutex> lock(m_pass_mutex);
                m_pass_jobs.insert({ids.layout, ids.analysis, ids.preview});
                m_side_jobs.emplace(ids.layout, ids);
            }
            addLayoutJob(params, ids);
            // Each id is noted only after its add call has returned. If that call throws, the id
            // is missing here and abandonStart does not wait for a job that was never queued.
            queued.insert(ids.layout);
            addAnalysisJob(params, ids);
            queued.insert(ids.analysis);
            addPreviewJob(params, ids);
            queued.insert(ids.preview);
            layoutJobs.push_back(ids.layout);
        }
    }
    catch (...)
    {
        abandonStart(queued);
        throw;
    }
    // Without jobs there is nothing to wait for, so a project whose sides are all empty counts as
    // finished successfully.
    if (layoutJobs.empty())
        return endPassFromStart(SuccessfulFinished);
    switch (markJobsAdded())
    {
    // Every job was already reported as ended while the start was still queueing. Those reports
    // could not end the pass because m_jobs_added was false, so the start has to do it.
    case JobsAdded::AllEnded:
        return endPassFromStart(passFinishState());
    case JobsAdded::CancelPending:
        // Every job of the pass is queued now, so the cancel reaches them all; none is started.
        ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
        return;
    case JobsAdded::Start:
        break;
    }
    // Only layouts are started here. Starting an analysis or preview as well would let it run
    // before the groove of its side is laid out.
    for (const auto& id : layoutJobs)
        ThreadPool::startThreadPoolJob(id);
}

// A start that fails half-way has started no job, but holds the project data: the pass ends with an error once
// the jobs it did queue have ended as cancelled (or at once without any), and so releases its hold.
void VxGrooveProcessingHandler::abandonStart(const std::set<Util::VxUuid>& queued)
{
    // Decided under the mutex but acted on after it is released, because ending the pass locks the
    // same non-recursive mutex again.
    bool ended = false;
    {
        const std::lock_guard<std::mutex> lock(m_pass_mutex);
        // Set before the end can be claimed, so that passFinishState reports an error even though
        // the remaining jobs end as cancelled.
        m_error_occurred = true;
        // Keeps only jobs that really were queued. If adding the first side's analysis throws,
        // m_pass_jobs holds layout, analysis and preview but queued only the layout, so the layout
        // alone remains to be waited for. Were the other two kept, the set would never become
        // empty. erase returns the next element, which keeps the iterator valid.
        for (auto job = m_pass_jobs.begin(); job != m_pass_jobs.end();)
            job = queued.count(*job) != 0 ? std::next(job) : m_pass_jobs.erase(job);
        m_jobs_added = true;
        ended = claimPassEnd();
    }
    if (ended)
        endPassFromStart(ErrorOccurred);
    else
        ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
}

// Setting the flag and judging the result happen under one lock. A report therefore comes either
// before, and is seen here, or after, and finds m_jobs_added set; no end or cancel falls between
// the two.
VxGrooveProcessingHandler::JobsAdded VxGrooveProcessingHandler::markJobsAdded()
{
    const std::lock_guard<std::mutex> lock(m_pass_mutex);
    m_jobs_added = true;
    // Comes before the cancel check: with no job left, a stop request would bring no further
    // report and the pass would stay open.
    if (claimPassEnd())
        return JobsAdded::AllEnded;
    return m_cancel_pending ? JobsAdded::CancelPending : JobsAdded::Start;
}

// The caller must hold m_pass_mutex. True is returned once per pass, to the caller that then has
// to carry out the end; later calls get false until the next start resets the claim.
bool VxGrooveProcessingHandler::claimPassEnd()
{
    if (m_pass_end_claimed || !m_jobs_added || !m_pass_jobs.empty())
        return false;
    m_pass_end_claimed = true;
    return true;
}

// An error outranks a cancel, because a failing stage cancels the rest of the pass itself and both
// flags are then set. Locks m_pass_mutex, so it must not be called with that mutex held.
VxGrooveProcessingHandler::FinishState VxGrooveProcessingHandler::passFinishState()
{
    const std::lock_guard<std::mutex> lock(m_pass_mutex);
    return m_error_occurred ? ErrorOccurred : (m_pass_cancelled ? Cancelled : SuccessfulFinished);
}

// A cancelled report that leaves jobs of the pass behind cancels them too: they were added after the cancel,
// into a group of their own, and the pass ends by cancellation.
bool VxGrooveProcessingHandler::passJobsEnded(const std::vector<Util::VxUuid>& ids, bool cancelled)
{
    bool cancelRest = false;
    {
        const std::lock_guard<std::mutex> lock(m_pass_mutex);
        // The start may have claimed the end while its end handling is still waiting to run on the
        // message thread. m_finish_state is still Unknown then, and this check keeps a report from
        // ending the pass a second time.
        if (m_pass_end_claimed)
            return false;
        for (const auto& id : ids)
            m_pass_jobs.erase(id);
        // Accumulates over all reports of the pass, so a later uncancelled report does not wipe
        // out an earlier cancel.
        m_pass_cancelled = m_pass_cancelled || cancelled;
        if (claimPassEnd())
            return true;
        // The start is still queueing, and a stop request now would miss the jobs it has yet to
        // add. The cancel is kept for markJobsAdded, which then has the whole group stopped
        // without starting a layout.
        if (cancelled && !m_jobs_added)
            m_cancel_pending = true;
        // Reached only with jobs still outstanding or still being added, since claimPassEnd
        // returned false above.
        cancelRest = cancelled && m_jobs_added;
    }
    if (cancelRest)
        ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
    return false;
}

// No job left means no group-finished report to come: the pass ends on the message thread as if its group
// had finished.
void VxGrooveProcessingHandler::endPassFromStart(FinishState state)
{
    const auto end = [this, state] {
        m_finish_state = state;
        grooveProcessingEndHandling();
    };
    // If the task cannot be handed over, the end runs on the calling thread; otherwise the data
    // lock would stay held and the finished callback would never be called.
    if (!Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), end))
        end();
}

// Before the jobs of the pass are added their group does not exist, and a cancel request for it would be lost:
// it is kept until the start has added them.
void VxGrooveProcessingHandler::grooveProcessingCancelledCallback()
{
    {
        // The scope ends before the stop request, so the pool is not called with the mutex held.
        const std::lock_guard<std::mutex> lock(m_pass_mutex);
        if (!m_jobs_added)
        {
            m_cancel_pending = true;
            return;
        }
    }
    ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
}

void VxGrooveProcessingHandler::onStageFailure()
{
    // The flag has to be set before the cancel: the cancelled report may follow at once, and
    // passFinishState would then take the pass for a merely cancelled one.
    m_error_occurred = true;
    ThreadPool::stopAllThreadPoolJobsOfGroup(ThreadPool::GrooveProcessing, VX_SOURCE_LOCATION());
}

namespace
{
// Only queues the message that adds the job under the given id; the job waits until
// startThreadPoolJob is called with that id. The body receives the job's control object and params
// when it runs.
template <typename Launch>
void addGrooveJob(const juce::Identifier& nameTextId, const Util::VxUuid& id,
                  const std::shared_ptr<VxJobFunctorParams_SideIndex>& params, Launch body)
{
    ThreadPool::VxMessagePayloadAddThreadPoolJobWithParams payload(Resources::translateText(nameTextId) + " ", id);
    payload.setJobFunction(std::move(body));
    payload.setParams(params);
    ThreadPool::queueThreadPoolMessage(std::make_shared<ThreadPool::VxTPMessageAddJobWithParam>(std::move(payload)));
}
} // namespace

// The job keeps a plain pointer to this handler, so the handler has to outlive the job. The same
// holds for the analysis and preview jobs.
void VxGrooveProcessingHandler::addLayoutJob(const std::shared_ptr<VxJobFunctorParams_SideIndex>& params,
                                             const SideJobIds& ids)
{
    addGrooveJob("TextIdMainStatusGenerateGroove", ids.layout, params,
                 [this](VxJobControlObject& control, std::shared_ptr<VxJobFunctorParams> jobParams) {
                     layoutGroove(control, std::move(jobParams));
                 });
}

void VxGrooveProcessingHandler::addAnalysisJob(const std::shared_ptr<VxJobFunctorParams_SideIndex>& params,
                                               const SideJobIds& ids)
{
    addGrooveJob("TextIdMainStatusAnalyseGroove", ids.analysis, params,
                 [this](VxJobControlObject& control, std::shared_ptr<VxJobFunctorParams> jobParams) {
                     analyseGroove(control, std::move(jobParams));
                 });
}

void VxGrooveProcessingHandler::addPreviewJob(const std::shared_ptr<VxJobFunctorParams_SideIndex>& params,
                                              const SideJobIds& ids)
{
    addGrooveJob("TextIdMainStatusGeneratePreview", ids.preview, params,
                 [this](VxJobControlObject& control, std::shared_ptr<VxJobFunctorParams> jobParams) {
                     previewGroove(control, std::move(jobParams));
                 });
}

// Runs a stage on the side of the job's parameters inside the failure scope: a stage that throws reports
// its error, marks the pass as failed and cancels every job of the pass.
void VxGrooveProcessingHandler::runStage(VxSourceLocationInfo location,
                                         const std::shared_ptr<VxJobFunctorParams>& params, const Stage& stage)
{
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        std::move(location),
        [&] {
            // Opened inside the protected call, so that a failure to get the project or the side
            // also ends in onStageFailure instead of leaving the job as an exception.
            const VxProjectDataAccess access(AccessType::Write, true);
            auto& side = m_project_state.getProjectData(access).getSideRef(grooveJobSideIndex(params));
            stage(side, m_project_state.getProjectSettings(access));
        },
        [this](ErrorHandling::CatchData&) { onStageFailure(); }, ErrorHandling::defaultFinallyInvocationData);
}

void VxGrooveProcessingHandler::layoutGroove(VxJobControlObject& control, std::shared_ptr<VxJobFunctorParams> params)
{
    if (skipGrooveStageWhenUpToDate(m_project_state, VxGrooveProjectStateFlag::HasGrooveData,
                                    VxGrooveProjectStateFlag::GrooveNeedsUpdate, "+++Layout processing skipped.",
                                    control))
        return;
    runStage(VX_SOURCE_LOCATION(), params, [&](Data::VxSide& side, const Data::VxProjectSettings& settings) {
        // An empty result means there is no layout for this lathe setting; it is tested before the
        // side's data is touched.
        const auto model = grooveLayoutModelFor(settings.m_layout.m_lathe);
        if (!model)
            return failUnsupportedLathe();
        auto& usedCapacity = side.getMetadata().m_used_capacity;
        // Reset first, so that a layout that throws leaves 0 behind and not the capacity of an
        // earlier run.
        usedCapacity.assign(0.0);
        const auto layoutSettings = makeGrooveLayoutSettings(settings, Lifecycle::getProjectSampleRate());
        const auto layoutSide = makeGrooveLayoutSide(side);
        VxGrooveLayout layout(*model, layoutSettings, layoutSide, side.getGrooveBuffer());
        layout.createLayout(control);
        usedCapacity.assign(layout.getUsedCapacity());
    });
}

// No layout exists for the pair: reported as the assertion mode says, then raised as an internal error so
// that the pass ends with an error the user sees, never as a success without a groove.
void VxGrooveProcessingHandler::failUnsupportedLathe()
{
    // Tells whether the handler below ran. It calls onStageFailure itself, and the check at the
    // end covers the case where nothing was caught.
    bool failed = false;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [] {
            // A negated string literal is always false, so the assertion always fires and carries
            // the text. It may return, depending on the mode, and the verifier after it then
            // raises the error.
            VX_ASSERT(!"Unsupported Combination of Lathe Model and Pitch Computer");
            ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::LogicError>(VX_SOURCE_LOCATION(),
                                                                                              false);
        },
        [&](ErrorHandling::CatchData&) {
            failed = true;
            onStageFailure();
        },
        ErrorHandling::defaultFinallyInvocationData);
    if (!failed)
        onStageFailure();
}

void VxGrooveProcessingHandler::analyseGroove(VxJobControlObject& control,
                                              std::shared_ptr<VxJobFunctorParams> params)
{
    if (skipGrooveStageWhenUpToDate(m_project_state, VxGrooveProjectStateFlag::HasAnalysisData,
                                    VxGrooveProjectStateFlag::AnalysisNeedsUpdate,
                                    "+++ Analysis processing skipped.", control))
        return;
    runStage(VX_SOURCE_LOCATION(), params, [&](Data::VxSide& side, const Data::VxProjectSettings& settings) {
        // Declared before the analysis and so destroyed after it: the summary is cleared only when
        // the analysis object is gone and can no longer write to it.
        const GrooveSummaryOfFinishedAnalysis summary(side, control);
        VxGrooveAnalysis analysis(side, settings, m_project_state);
        analysis.buildAnalysisWindows(control);
        analysis.generateIssues(control);
    });
}

void VxGrooveProcessingHandler::previewGroove(VxJobControlObject& control,
                                              std::shared_ptr<VxJobFunctorParams> params)
{
    if (skipGrooveStageWhenUpToDate(m_project_state, VxGrooveProjectStateFlag::HasPreviewData,
                                    VxGrooveProjectStateFlag::PreviewNeedsUpdate, "+++Preview processing skipped.",
                                    control))
        return;
    runStage(VX_SOURCE_LOCATION(), params, [&](Data::VxSide& side, const Data::VxProjectSettings& settings) {
        VxGroovePreview(side, settings).process(control);
    });
}

// Handles the end of one job: strikes it off the pass and, for a layout, launches the two stages
// that depend on it. It does not end the pass itself; that is left to the group report or to
// markJobsAdded.
void VxGrooveProcessingHandler::onThreadPoolJobFinished(const VxMessageThreadPoolJobFinished& message)
{
    const auto control = message.getPayload().getControlObject();
    if (control.getGroup() != ThreadPool::GrooveProcessing)
        return;
    std::optional<SideJobIds> nextStages;
    {
        const std::lock_guard<std::mutex> lock(m_pass_mutex);
        // A job the pool refused to add is reported here only, never in a group's report.
        if (m_pass_jobs.erase(control.getJobId()) > 0)
            m_pass_cancelled = m_pass_cancelled || control.isCancelled();
        // The map is keyed by layout ids only, so the end of an analysis or preview finds no entry
        // and returns here.
        const auto entry = m_side_jobs.find(control.getJobId());
        if (entry == m_side_jobs.end())
            return;
        // After a cancelled layout the follow-up jobs are not started, as there is no complete
        // groove for them to work on.
        if (!control.isCancelled())
            nextStages = entry->second;
        // Removing the entry makes sure a second report for the same layout cannot start its
        // follow-up jobs again. The ids were copied out above, so they stay usable after the mutex
        // is released.
        m_side_jobs.erase(entry);
    }
    if (nextStages)
    {
        ThreadPool::startThreadPoolJob(nextStages->analysis);
        ThreadPool::startThreadPoolJob(nextStages->preview);
    }
}

// Ends the pass when a group report leaves no job outstanding. One pass can bring several such
// reports, for instance when early jobs were cancelled while later ones were still being added.
void VxGrooveProcessingHandler::onAllThreadPoolGroupJobsFinished(const VxMessageAllThreadPoolGroupJobsFinished& message)
{
    const auto& payload = message.getPayload();
    if (payload.getGroup() != ThreadPool::GrooveProcessing)
        return;
    if (m_finish_state == Unknown)
    {
        if (!passJobsEnded(payload.getJobIds(), payload.wasCancelled()))
            return;
        m_finish_state = passFinishState();
        grooveProcessingEndHandling();
        return;
    }
    // Worked out for the log line only; the state the pass ended with is not changed.
    const FinishState reported =
        m_error_occurred ? ErrorOccurred : (payload.wasCancelled() ? Cancelled : SuccessfulFinished);
    logGrooveProcessingLine(LogLevelWarning, "Groove processing already finished with state "
                                                 + std::string(getFinishStateName(m_finish_state.load()))
                                                 + ". Ignoring reported finish state: "
                                                 + std::string(getFinishStateName(reported)));
}

// The common end of every pass, whether it came from a report or from the start. m_finish_state
// has to be set before the call.
void VxGrooveProcessingHandler::grooveProcessingEndHandling()
{
    // One copy serves both the banner and the callback, so the two always name the same state.
    const FinishState state = m_finish_state;
    // Released before the finished callback runs, so the callback does not run under the write
    // hold of the pass.
    m_data_lock.unlock();
    {
        const std::lock_guard<std::mutex> lock(m_pass_mutex);
        m_side_jobs.clear();
        // From here until the next start has added its jobs, a cancel is merely noted in
        // m_cancel_pending, and the next start clears that note.
        m_jobs_added = false;
        m_cancel_pending = false;
        m_pass_jobs.clear();
    }
    {
        VxLogBlockGuard block;
        switch (state)
        {
        case ErrorOccurred:
            m_log_writer.writeBanner("Groove processing stopped due to error");
            break;
        case Cancelled:
            m_log_writer.writeBanner("Groove processing cancelled");
            break;
        case SuccessfulFinished:
            m_log_writer.writeBanner("Groove processing finished");
            break;
        // passFinishState never yields Unknown, so this is reached only if the end is handled
        // without a state having been set.
        default:
            VX_ASSERT(!"Unknown FinishState");
            break;
        }
    }
    m_processing_timer.stop();
    m_processing_timer.log("Processing time:");
    // The empty function replaces the one posted at the start, which called back into this
    // handler.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageProgressBarSetCancelFunctor>(std::function<void()>(), false));
    // Comes last, when the lock is free, the job lists are cleared and the timer has been logged.
    // An empty function is allowed and skipped.
    if (m_finished_callback)
        m_finished_callback(state);
}
} // namespace VX::SignalProcessing
