/*
 * Holds the shutdown back until each background task has reported its end. Every report sets the
 * task's bit in one atomic mask, from whichever thread it comes, and waitForAsynchronousTasks
 * polls that mask after cancelling the pool's jobs and posting the shutdown message.
 */
#include "Components/Lifecycle/RunlevelHandler/VxShutdownSynchronizer.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <chrono>
#include <thread>

namespace VX::Lifecycle
{
namespace
{
// Binary 11111, the bits of task ids 0 to 4.
constexpr std::uint32_t allTasksFinished = 31;
constexpr auto shutdownPollInterval = std::chrono::milliseconds(50);

constexpr std::uint32_t taskBit(VxAsyncTaskId taskId)
{
    return 1u << static_cast<std::uint32_t>(taskId);
}

void logShutdownLine(const char* line)
{
    StringConcatCustom text;
    text.appendCString(line);
    logMessage(LogLevelInfo, VxLogCategory::ShutdownSynchronizer, text);
}
} // namespace

void VxShutdownSynchronizer::setRunLevel(RunLevel /*runLevel*/)
{
}

// The pool's bit must be cleared before the cancellation; cleared afterwards, it could wipe out
// the very report the loop waits for.
void VxShutdownSynchronizer::waitForAsynchronousTasks()
{
    // Only the workers' report of this cancellation counts: an earlier cancel-all may have reported them.
    m_finished_tasks.fetch_and(~taskBit(VxAsyncTaskId::ThreadPoolWorkerThreads));
    InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>()->cancelAllAndWaitForFinishedJobs();

    VxMessageApplicationIsShuttingDown shuttingDown;
    VxMessageHandler::postMessageSync(shuttingDown);

    logShutdownLine("Waiting to exit of asychronous tasks ...");
    while (m_finished_tasks.load() != allTasksFinished)
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + shutdownPollInterval);
    logShutdownLine("All asychronous tasks finished.");
}

void VxShutdownSynchronizer::reportTaskFinished(VxAsyncTaskId taskId)
{
    StringConcatCustom text;
    text.appendCString("Asychronous task reports finished:");
    text.append(getAsyncTaskIdName(taskId));
    logMessage(LogLevelInfo, VxLogCategory::ShutdownSynchronizer, text);

    // An id out of range is logged but sets no bit: the wait compares the whole mask with 31, so a
    // stray bit would keep it from ending.
    const auto value = static_cast<int>(taskId);
    if (value >= 0 && value < static_cast<int>(VxAsyncTaskId::Count))
        m_finished_tasks.fetch_or(taskBit(taskId));
}
} // namespace VX::Lifecycle
