/*
 * Runs the loop that takes messages from a queue and passes them to the pool's handler. Other
 * threads enter through queueMessage; the loop takes one message, dispatches it by its concrete
 * type and marks it done, which is what waitUntilQueuedMessagesHandled relies on. Once a stop is
 * requested, new messages are dismissed on the calling thread, and the loop's thread dismisses
 * what is still queued before it ends.
 */
#include "Infrastructure/ThreadPool/VxThreadPoolThread.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"

#include <typeinfo>

namespace VX::ThreadPool
{
namespace
{
void logTrace(const char* prefix, const VxMessageBase& message)
{
    StringConcatCustom text;
    text.appendCString(prefix);
    text.append(message.toString());
    logMessage(LogLevelTrace, VxLogCategory::TPThread, text);
}
} // namespace

VxThreadPoolThread::VxThreadPoolThread(VxIThreadPoolMessageHandler* pool)
    : m_pool(pool)
{
}

VxThreadPoolThread::~VxThreadPoolThread()
{
    // The loop uses the queue: it must have ended before the queue goes.
    stopAndWait();
}

void VxThreadPoolThread::requestStop()
{
    // The flag is set before the queue is stopped, so that a loop woken by the queue finds the
    // stop request and does not go back to sleep.
    VxApplicationThread::requestStop();
    m_queue.stop();
}

Lifecycle::VxAsyncTaskId VxThreadPoolThread::getThreadType() const
{
    return Lifecycle::VxAsyncTaskId::ThreadPoolThread;
}

std::string VxThreadPoolThread::getName() const
{
    return "VxThreadPoolThread";
}

void VxThreadPoolThread::queueMessage(std::shared_ptr<VxMessageBase> message)
{
    if (isStopRequested())
    {
        logTrace("Received thread pool message for queueing: ", *message);
        dismiss(*message);
        return;
    }
    logTrace("Queueing message ", *message);
    // The stop can arrive between the check above and this push. The queue then refuses the
    // message, and it is dismissed here so that it does not vanish unnoticed.
    if (!m_queue.push(message))
        dismiss(*message);
}

void VxThreadPoolThread::waitUntilQueuedMessagesHandled()
{
    // Called from a message handler, the wait would include the message being handled and could
    // never end. Before the loop has started, the stored id is the default one, which matches no
    // running thread.
    if (std::this_thread::get_id() == m_thread_id.load())
        return;
    m_queue.waitUntilPushedAreDone();
}

void VxThreadPoolThread::threadFunction()
{
    m_thread_id = std::this_thread::get_id();
    while (!isStopRequested())
    {
        bool took = false;
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(),
            [this, &took] {
                // The queue can also wake without a message when it is stopped; took then stays
                // false, and no message is marked done that was never taken.
                if (auto message = m_queue.take())
                {
                    took = true;
                    dispatchMessage(message);
                }
            },
            ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
        // Also after a failed dispatch: the message has been dealt with, and waiters must not wait for it.
        if (took)
            m_queue.markDone();
    }
    // Stopping the queue again closes it to further pushes, whatever way the loop ended. What is
    // left is then drained, and each message is marked done so that waiting threads are released.
    m_queue.stop();
    while (auto message = m_queue.take())
    {
        dismiss(*message);
        m_queue.markDone();
    }
}

// A job that never reaches the pool is refused like one the pool turns down: its finish function runs, the
// job marked finished and cancelled, so that whoever waits for it learns that it will not run.
void VxThreadPoolThread::dismiss(const VxMessageBase& message)
{
    StringConcatCustom text;
    text.appendCString("Program is shutting down, so message is not queued and thus dismissed.");
    logMessage(LogLevelTrace, VxLogCategory::TPThread, text);
    // Of the handled messages, the two that add a job are the ones whose finish function must run
    // here; the others are dropped after the log line.
    if (const auto* added = dynamic_cast<const VxTPMessageAddJobNoParam*>(&message))
        runFinishOfRefusedJob(added->getPayload());
    else if (const auto* addedWithParams = dynamic_cast<const VxTPMessageAddJobWithParam*>(&message))
        runFinishOfRefusedJob(addedWithParams->getPayload());
}

void VxThreadPoolThread::runFinishOfRefusedJob(const VxMessagePayloadAddThreadPoolJobBase& job)
{
    const auto& finish = job.getFinishFunction();
    if (!finish)
        return;
    // There is no job object, hence the null owner. The control object lives on this stack frame,
    // so the finish function must not keep a reference to it. Both marks are set before the call
    // because the function reads the outcome from them.
    VxJobControlObject control(nullptr, job.getJobId(), job.getGroup());
    control.setFinished(true);
    control.setCancelled(true);
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [&finish, &control] { finish(control); }, ErrorHandling::defaultCatchFunction,
        ErrorHandling::defaultFinallyInvocationData);
}

template <typename Message>
bool VxThreadPoolThread::dispatchAs(const std::shared_ptr<VxMessageBase>& message)
{
    // Compares the exact type, not a base, which makes the static cast below valid. The cast also
    // picks the handleMessage overload at compile time.
    if (typeid(*message) != typeid(Message))
        return false;
    logTrace("Dispatching message ", *message);
    m_pool->handleMessage(std::static_pointer_cast<Message>(message));
    return true;
}

void VxThreadPoolThread::dispatchMessage(const std::shared_ptr<VxMessageBase>& message)
{
    // The chain stops at the first match, so a message is handled at most once.
    const bool dispatched = dispatchAs<VxTPMessageAddJobNoParam>(message) ||
                            dispatchAs<VxTPMessageAddJobWithParam>(message) ||
                            dispatchAs<VxTPMessageStartJob>(message) || dispatchAs<VxTPMessageJobFinished>(message) ||
                            dispatchAs<VxTPMessageCancelAllJobsInGroup>(message) ||
                            dispatchAs<VxTPMessageCancelAllJobs>(message);
    if (!dispatched)
        VX_ASSERT(!"Unknownm thread pool message.");
}
} // namespace VX::ThreadPool
