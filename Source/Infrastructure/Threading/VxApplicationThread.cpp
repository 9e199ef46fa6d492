/*
 * Carries a thread from start to end around the subclass's threadFunction. start launches run on a
 * detached thread, which prepares the thread, executes threadFunction, reports the end and sets
 * m_finished last. As the thread is detached, there is no join: waiting means polling that flag. A
 * stop is merely a request through another flag, which threadFunction has to check itself.
 */
#include "Infrastructure/Threading/VxApplicationThread.h"

#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxAssertUtils.h"

#include <chrono>
#include <thread>

namespace VX::Threading
{
namespace
{
constexpr auto pollInterval = std::chrono::milliseconds(50);

// Atomic because it can be replaced while other threads are starting and reading it.
std::atomic<VxApplicationThread::ThreadExceptionHandlerInstaller> threadExceptionHandlerInstaller{
    &ErrorHandling::registerThreadExceptionHandler};

void runInScope(const VxSourceLocationInfo& location, const std::function<void()>& work)
{
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(location, work, ErrorHandling::defaultCatchFunction,
                                                      ErrorHandling::defaultFinallyInvocationData);
}
} // namespace

VxApplicationThread::VxApplicationThread()
{
    VxMessageHandler::registerMessageCallback(this, &VxApplicationThread::onApplicationIsShuttingDown);
}

VxApplicationThread::~VxApplicationThread()
{
    if (m_started)
    {
        // Only the base flag: the subclass part is already gone.
        m_stop_requested = true;
        // A thread that was never started would never set m_finished, hence the check of m_started
        // around this wait.
        waitUntil(m_finished);
    }
    VxLogBlockGuard::release();
}

void VxApplicationThread::setRunLevel(RunLevel /*runLevel*/)
{
}

void VxApplicationThread::start()
{
    VX_PRECONDITION(!m_started);
    // The exchange lets exactly one of several simultaneous callers go on to create the thread.
    if (m_started.exchange(true))
        return;

    // Set before the thread exists, because beginRun reads the name on the new thread.
    setThreadName(getName());
    try
    {
        std::thread(&VxApplicationThread::run, this).detach();
    }
    catch (...)
    {
        // Without this reset, the destructor and stopAndWait would wait forever for a thread that
        // was never created.
        m_started = false;
        throw;
    }
}

void VxApplicationThread::requestStop()
{
    m_stop_requested = true;
}

bool VxApplicationThread::isFinished() const
{
    return m_finished;
}

void VxApplicationThread::stopAndWait()
{
    // Started, not merely running: a thread that has not yet begun its run would otherwise outlive the wait.
    if (!m_started)
        return;
    requestStop();
    // Must not be reached from the thread itself: m_finished is set after threadFunction has
    // returned, so it would wait for its own end.
    waitUntil(m_finished);
}

void VxApplicationThread::reportThreadFinished()
{
    // Asked first because fetching an interface that is not registered throws; without a
    // synchronizer the report is simply skipped.
    if (!InterfaceManager::isInterfaceRegistered<Lifecycle::VxIShutdownSynchronizer>())
        return;
    if (auto* synchronizer = InterfaceManager::getTypedInterface<Lifecycle::VxIShutdownSynchronizer>())
        synchronizer->reportTaskFinished(getThreadType());
}

VxApplicationThread::ThreadExceptionHandlerInstaller VxApplicationThread::setThreadExceptionHandlerInstaller(
    ThreadExceptionHandlerInstaller installer)
{
    return threadExceptionHandlerInstaller.exchange(installer);
}

void VxApplicationThread::run()
{
    const auto location = VX_SOURCE_LOCATION();
    runInScope(location, [this] {
        beginRun();
        threadFunction();
    });
    // The end steps run also after threadFunction threw: whoever waits for this thread must see its end.
    runInScope(location, [this] { endRun(); });
    VxLogBlockGuard::release();
    // Has to stay the last step: a waiting owner may destroy the object as soon as it sees the
    // flag, so no member may be touched after it.
    m_finished = true;
}

void VxApplicationThread::beginRun()
{
    m_running = true;

    StringConcatCustom text;
    text.appendCString("Thread started : ");
    text.append(getThreadName());
    logMessage(LogLevelTrace, VxLogCategory::SMThread, text);

    // Loaded once into a local, so that the null check and the call use the same pointer even if
    // it is replaced in between.
    if (auto installer = threadExceptionHandlerInstaller.load())
        installer(getThreadName());
}

void VxApplicationThread::endRun()
{
    StringConcatCustom text;
    text.appendCString("Thread leaving ...");
    logMessage(LogLevelInfo, VxLogCategory::SMThread, text);

    reportThreadFinished();
}

void VxApplicationThread::onApplicationIsShuttingDown(const VxMessageApplicationIsShuttingDown& /*message*/)
{
    // A virtual call, so a subclass that sleeps in its loop is woken as well.
    requestStop();
}

void VxApplicationThread::waitUntil(const std::atomic<bool>& flag)
{
    // The flag is polled every 50 ms, so a wait can last about that much longer than the thread; a
    // flag already set returns at once.
    while (!flag)
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + pollInterval);
}
} // namespace VX::Threading
