/*
 * Runs one job's body on a pool worker and reports its end through the finished handler. The
 * worker and a stop request compete for one atomic start state, and whichever moves it away from
 * NotStarted first decides whether the body runs. The body is called inside a try/catch/finally
 * scope, with the handler as its finally part.
 */
#include "Infrastructure/ThreadPool/VxJob.h"

#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Util/FinalAction.h"
#include "Util/ThreadId.h"

namespace VX::ThreadPool
{
VxJob::VxJob(const juce::String& name, VX::Util::VxUuid jobId, VxJobGroupId group, Body body,
             FinishedHandler finishedHandler)
    : VxJob(name, jobId, group, std::move(finishedHandler))
{
    // The delegated constructor leaves m_body empty; runJob skips an empty body but still calls
    // the finished handler.
    m_body = std::move(body);
}

VxJob::VxJob(const juce::String& name, VX::Util::VxUuid jobId, VxJobGroupId group, FinishedHandler finishedHandler)
    : juce::ThreadPoolJob(name)
    , m_control(this, jobId, group)
    , m_finished_handler(std::move(finishedHandler))
{
    StringConcatCustom text;
    text.appendCString("Thread pool job created. Name: ");
    text.append(name.toStdString());
    logMessage(LogLevelDebug, VxLogCategory::ThreadPool, text);
}

juce::ThreadPoolJob::JobStatus VxJob::runJob()
{
    // Declared first so that the flag is set last, also when the claim fails and the body is never
    // run.
    Ostrel::Lib::Util::FinalAction markFinishedRunning([this] { setFinishedRunning(); });
    runInScope(
        VX_SOURCE_LOCATION(), [this] { m_body ? m_body(m_control) : void(); }, true);
    VxLogBlockGuard::release();
    return jobHasFinished;
}

void VxJob::runInScope(const VxSourceLocationInfo& location, const std::function<void()>& callBody,
                       bool writeFinishingLine)
{
    // A job stopped while it waited in the queue has been reported finished already: it must not run now.
    if (!tryClaimStart())
        return;

    ErrorHandling::FinallyInvocationData finallyData{[this, writeFinishingLine] {
                                                         if (m_finished_handler)
                                                             m_finished_handler(m_control);
                                                         if (writeFinishingLine)
                                                             logJobEvent("Thread pool job finishing. Name: ");
                                                     },
                                                     ErrorHandling::BeforeCatch};
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        location,
        [this, &callBody] {
            // Set only after a successful claim, so isStarted stays false for a job cancelled in
            // the queue.
            m_started = true;
            logJobEvent("Thread pool job started. Name: ");
            ErrorHandling::registerThreadExceptionHandler("VxThreadPool thread: " + getJobName().toStdString());
            callBody();
        },
        ErrorHandling::defaultCatchFunction, finallyData);
}

bool VxJob::tryCancelBeforeStart()
{
    int expected = NotStarted;
    // Succeeds only from NotStarted: at 0 it stores 2 and the worker's later claim fails; at 1 it
    // changes nothing and answers false.
    return m_start_state.compare_exchange_strong(expected, CancelledBeforeStart);
}

bool VxJob::tryClaimStart()
{
    int expected = NotStarted;
    // The strong form matters because there is no retry: a spurious failure would silently drop a
    // job that nobody cancelled. The state never returns to NotStarted, so a job's body is run at
    // most once.
    return m_start_state.compare_exchange_strong(expected, BodyStarted);
}

void VxJob::logJobEvent(const char* event) const
{
    StringConcatCustom text;
    text.appendCString(event);
    text.append(getJobName().toStdString());
    text.appendCString(", ThreadId: ");
    text.append(std::to_string(Ostrel::Lib::Util::currentThreadId()));
    logMessage(LogLevelDebug, VxLogCategory::ThreadPool, text);
}
} // namespace VX::ThreadPool
