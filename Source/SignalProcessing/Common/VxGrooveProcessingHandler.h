#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Logging/VxLogWriter.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/ThreadPool/VxJobFunctorParams.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Utilities/VxDurationTimer.h"
#include "Utilities/VxUuid.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

namespace VX::Data
{
class VxProjectSettings;
class VxSide;
} // namespace VX::Data

namespace VX::ThreadPool
{
class VxJobControlObject;
}

namespace VX::SignalProcessing
{
class VxIGrooveProcessingProject;

// Runs one groove-processing pass over the open project: for every side holding tracks, a layout job for
// the project's lathe, then that side's analysis and preview jobs side by side, all in the thread pool's
// GrooveProcessing group. Holds the project data write-locked for the whole pass (taken on the starting
// thread, released on the message thread), settles one finish state and hands it to the completion function.
class VxGrooveProcessingHandler : public VxMessageListener<VxGrooveProcessingHandler>
{
public:
    enum FinishState : int
    {
        Unknown = 0,
        Cancelled = 1,
        ErrorOccurred = 2,
        SuccessfulFinished = 3
    };

    // The layout, analysis and preview job ids of one side.
    struct SideJobIds
    {
        Util::VxUuid layout;
        Util::VxUuid analysis;
        Util::VxUuid preview;
    };

    explicit VxGrooveProcessingHandler(VxIGrooveProcessingProject& project);
    ~VxGrooveProcessingHandler() override;

    VxGrooveProcessingHandler(const VxGrooveProcessingHandler&) = delete;
    VxGrooveProcessingHandler& operator=(const VxGrooveProcessingHandler&) = delete;

    // Starts a pass and returns once its jobs are queued. A pass in which no side holds a track ends at
    // once: its end is posted to the message thread as a successful finish.
    void startGrooveProcessing(std::function<void(FinishState)> onFinished);
    // The progress window's cancel: asks the thread pool to cancel the pass, at once when its jobs have been
    // added, else as soon as the start has added them.
    void grooveProcessingCancelledCallback();

    static std::string_view getFinishStateName(int state);

private:
    void layoutGroove(ThreadPool::VxJobControlObject& control, std::shared_ptr<ThreadPool::VxJobFunctorParams> params);
    void analyseGroove(ThreadPool::VxJobControlObject& control,
                       std::shared_ptr<ThreadPool::VxJobFunctorParams> params);
    void previewGroove(ThreadPool::VxJobControlObject& control,
                       std::shared_ptr<ThreadPool::VxJobFunctorParams> params);

    void addLayoutJob(const std::shared_ptr<ThreadPool::VxJobFunctorParams_SideIndex>& params, const SideJobIds& ids);
    void addAnalysisJob(const std::shared_ptr<ThreadPool::VxJobFunctorParams_SideIndex>& params,
                        const SideJobIds& ids);
    void addPreviewJob(const std::shared_ptr<ThreadPool::VxJobFunctorParams_SideIndex>& params, const SideJobIds& ids);

    void onThreadPoolJobFinished(const VxMessageThreadPoolJobFinished& message);
    void onAllThreadPoolGroupJobsFinished(const VxMessageAllThreadPoolGroupJobsFinished& message);
    void grooveProcessingEndHandling();

    using Stage = std::function<void(Data::VxSide&, const Data::VxProjectSettings&)>;
    void runStage(VxSourceLocationInfo location, const std::shared_ptr<ThreadPool::VxJobFunctorParams>& params,
                  const Stage& stage);
    void onStageFailure();
    void failUnsupportedLathe();
    void endPassFromStart(FinishState state);
    enum class JobsAdded
    {
        Start,
        CancelPending,
        AllEnded
    };
    // Marks the jobs of the pass as added; answers whether to start them, to cancel them for a cancel that
    // came before, or to end the pass because all of them have been reported ended meanwhile.
    void abandonStart(const std::set<Util::VxUuid>& queued);
    JobsAdded markJobsAdded();
    // Counts the jobs as ended; answers whether the pass has ended with them (only once per pass).
    bool passJobsEnded(const std::vector<Util::VxUuid>& ids, bool cancelled);
    // Under m_pass_mutex.
    bool claimPassEnd();
    FinishState passFinishState();

    VxIGrooveProcessingProject& m_project_state;
    std::map<Util::VxUuid, SideJobIds> m_side_jobs;
    Util::VxDurationTimer m_processing_timer{0, 0, true};
    std::function<void(FinishState)> m_finished_callback;
    // Set by the failure handlers on pool workers, read on the message thread.
    std::atomic<bool> m_error_occurred{false};
    VxLogWriter m_log_writer;
    // Set on the message thread, or on the starting thread when the message loop no longer takes the pass's end;
    // reset by the start and read by late reports on the message thread.
    std::atomic<FinishState> m_finish_state{Unknown};
    ProjectHandling::VxProjectDataLock m_data_lock;
    // The start runs on the state machine's thread; the cancel and the thread pool's reports come on the
    // message thread, and may come while the start still adds jobs.
    std::mutex m_pass_mutex;
    bool m_jobs_added = false;
    bool m_cancel_pending = false;
    // A cancel of the group while the start still adds jobs ends the group with the jobs added so far, and
    // the rest of the pass goes into a group of its own: the pass ends, and the project data are released,
    // only when every one of its jobs has ended.
    std::set<Util::VxUuid> m_pass_jobs;
    bool m_pass_cancelled = false;
    bool m_pass_end_claimed = false;
};
} // namespace VX::SignalProcessing
