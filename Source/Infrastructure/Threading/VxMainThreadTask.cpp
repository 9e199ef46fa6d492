#include "Infrastructure/Threading/VxMainThreadTask.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandlerInterfaceBase.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace VX::Threading
{
namespace
{
// The message loop is reached through the message handler's interface; before the handler exists and
// after it is gone, straight through JUCE, which is what the interface does as well.
Messaging::VxMessageHandlerInterfaceBase* messageHandlerInterface()
{
    if (!InterfaceManager::isInterfaceRegistered<Messaging::VxMessageHandlerInterfaceBase>())
        return nullptr;
    return InterfaceManager::getTypedInterface<Messaging::VxMessageHandlerInterfaceBase>();
}

bool isOnMessageThread()
{
    if (auto* handlerInterface = messageHandlerInterface())
        return handlerInterface->isThisTheMessageThread();
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool postToMessageThread(std::function<void()> call)
{
    if (auto* handlerInterface = messageHandlerInterface())
        return handlerInterface->callAsync(std::move(call));
    return juce::MessageManager::callAsync(std::move(call));
}

bool isBitSet(int flags, int bit)
{
    return (flags & bit) == bit;
}

// Where a blocking caller waits for its posted task.
struct Completion
{
    void markDone()
    {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        condition.notify_all();
    }

    void waitUntilDone()
    {
        std::unique_lock lock(mutex);
        condition.wait(lock, [this] { return done; });
    }

    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
};

// Travels with the posted call. When the message loop discards the call unrun (the loop is deleted at
// shutdown), the last copy releases the waiting caller instead of leaving it asleep forever.
class CompletionRelease
{
public:
    explicit CompletionRelease(std::shared_ptr<Completion> completion)
        : m_completion(std::move(completion))
    {
    }
    ~CompletionRelease() { markDone(); }

    CompletionRelease(const CompletionRelease&) = delete;
    CompletionRelease& operator=(const CompletionRelease&) = delete;

    void markDone()
    {
        if (m_completion)
            m_completion->markDone();
    }

private:
    std::shared_ptr<Completion> m_completion;
};

void runPostedTask(const VxMainThreadTask::TaskData& taskData)
{
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        taskData.location, [&taskData] { taskData.task(); }, ErrorHandling::defaultCatchFunction,
        ErrorHandling::defaultFinallyInvocationData);
}
} // namespace

bool VxMainThreadTask::TaskData::execute(VxSourceLocationInfo callLocation, int taskFlags)
{
    location = std::move(callLocation);
    flags = taskFlags;
    return VxMainThreadTask::execute(*this);
}

bool VxMainThreadTask::callBlocking(VxSourceLocationInfo location, Task task)
{
    TaskData taskData{std::move(location), MainThreadTaskFlags::Blocking, std::move(task)};
    if (isOnMessageThread())
    {
        taskData.task();
        return true;
    }
    return callAsync(std::move(taskData));
}

bool VxMainThreadTask::callNonBlocking(VxSourceLocationInfo location, Task task)
{
    TaskData taskData{std::move(location), MainThreadTaskFlags::NonBlocking, std::move(task)};
    if (isOnMessageThread())
    {
        taskData.task();
        return true;
    }
    return callAsync(std::move(taskData));
}

bool VxMainThreadTask::execute(TaskData taskData)
{
    if (!isBitSet(taskData.flags, MainThreadTaskFlags::AlwaysPost) && isOnMessageThread())
    {
        taskData.task();
        return true;
    }
    return callAsync(std::move(taskData));
}

bool VxMainThreadTask::callAsync(TaskData taskData)
{
    if (isBitSet(taskData.flags, MainThreadTaskFlags::NonBlocking | MainThreadTaskFlags::Blocking))
        Util::VxAssertionControl::failedCheck(
            VX_SOURCE_LOCATION(), "!IsBitSet(task_data.flags, MainThreadTaskFlags::NonBlocking | MainThreadTaskFlags::Blocking)");

    bool blocking = isBitSet(taskData.flags, MainThreadTaskFlags::Blocking);
    if (blocking && isOnMessageThread())
    {
        // Waiting here would wait for a task that only this thread can run.
        Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "!isThisTheMessageThread()");
        blocking = false;
    }

    auto completion = blocking ? std::make_shared<Completion>() : nullptr;
    auto release = std::make_shared<CompletionRelease>(completion);
    const bool accepted = postToMessageThread([taskData = std::move(taskData), release] {
        runPostedTask(taskData);
        release->markDone();
    });

    if (!accepted)
    {
        Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "message_loop_running");
        return false;
    }

    // The posted call holds the only other reference; drop ours so that discarding the call releases us.
    release.reset();
    if (completion)
        completion->waitUntilDone();
    return true;
}
} // namespace VX::Threading
