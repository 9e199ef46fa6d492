#include "Infrastructure/ErrorHandler/VxConditionVerifierTestHook.h"

#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Threading/MutexWrapper.h"
#include "Threading/UniqueLock.h"
#include "Util/FinalAction.h"

#include <mutex>
#include <utility>

namespace VX::ErrorHandling
{
namespace
{
using Ostrel::Lib::Threading::MutexWrapper;
using Ostrel::Lib::Threading::UniqueLock;

MutexWrapper<std::mutex> hookMutex;
bool hookEnabled = false;
VxConditionVerifierTestHook::Hook installedHook;
// Set while this thread runs the hook; the mutex it holds then would deadlock a second entry.
thread_local bool runningTestHook = false;

// A hook logs while it holds the mutex, and logging waits for a thread that writes a block of lines: that
// thread must not wait for the mutex in turn. Neither the hook's own thread nor a block writer asks the hook.
bool isOutsideTestHookReach()
{
    return runningTestHook || VxLogBlockGuard::isHeldByThisThread();
}
} // namespace

void VxConditionVerifierTestHook::setEnabled(bool enabled)
{
    UniqueLock lock(hookMutex);
    hookEnabled = enabled;
}

void VxConditionVerifierTestHook::setHook(Hook hook)
{
    UniqueLock lock(hookMutex);
    installedHook = std::move(hook);
}

bool VxConditionVerifierTestHook::isActive()
{
    if (isOutsideTestHookReach())
        return false;
    UniqueLock lock(hookMutex);
    return hookEnabled && installedHook;
}

bool VxConditionVerifierTestHook::apply(int errorCode, const VxSourceLocationInfo& location, bool condition)
{
    if (isOutsideTestHookReach())
        return true;
    UniqueLock lock(hookMutex);
    if (!installedHook)
        return !hookEnabled;
    runningTestHook = true;
    const Ostrel::Lib::Util::FinalAction leaveHook([] { runningTestHook = false; });
    return installedHook(errorCode, location, condition);
}
} // namespace VX::ErrorHandling
