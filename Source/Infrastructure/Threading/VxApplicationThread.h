#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Threading/VxIApplicationThread.h"
#include "Infrastructure/Threading/VxThread.h"

#include <atomic>
#include <string>

namespace VX::Threading
{
// Base of every thread the application creates itself. Owns one detached operating-system thread: the run
// frame around threadFunction (log lines, per-thread crash handling, error scope), the stop request, waiting
// for the end and the end report to the shutdown synchronizer. Asks itself to stop when the application
// shuts down (message ApplicationIsShuttingDown); the message handler must exist when one is constructed.
class VxApplicationThread : public VxThread,
                            public VxIApplicationThread,
                            public VxMessageListener<VxApplicationThread>
{
public:
    // Installs the crash handling of the calling thread; called first on every application thread.
    using ThreadExceptionHandlerInstaller = void (*)(const std::string& threadName);

    VxApplicationThread();
    // Waits for a started thread to end; owners whose loop sleeps call stopAndWait first.
    ~VxApplicationThread() override;

    void setRunLevel(RunLevel runLevel) override;
    // Starts the thread once; a thread that cannot be created throws std::system_error.
    void start() override;
    // Subclasses whose loop sleeps override it to wake the loop after calling the base.
    void requestStop() override;
    bool isFinished() const override;
    // Requests the stop of a started thread and waits, without time-out, until it has ended.
    void stopAndWait() override;
    virtual void reportThreadFinished();

    bool isStopRequested() const { return m_stop_requested; }
    // Whether the new thread has begun its run.
    bool isRunning() const { return m_running; }

    // Replaces the process-wide installer of per-thread crash handling (by default the crash handler's
    // registerThreadExceptionHandler; nullptr installs nothing) and answers the one it replaced.
    static ThreadExceptionHandlerInstaller setThreadExceptionHandlerInstaller(ThreadExceptionHandlerInstaller installer);

private:
    void run();
    void beginRun();
    void endRun();
    // The message ApplicationIsShuttingDown (VxMessageApplicationIsShuttingDown).
    void onApplicationIsShuttingDown(
        const VxMessage<VxMessageId::ApplicationIsShuttingDown, VxMessageEmptyPayload, VxMessageFlags<0>>& message);
    static void waitUntil(const std::atomic<bool>& flag);

    std::atomic<bool> m_started{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stop_requested{false};
};
} // namespace VX::Threading
