#include "Infrastructure/ErrorHandler/VxConditionVerifierTestHook.h"

#include "Threading/MutexWrapper.h"
#include "Threading/UniqueLock.h"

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
    UniqueLock lock(hookMutex);
    return hookEnabled && installedHook;
}

bool VxConditionVerifierTestHook::apply(int errorCode, const VxSourceLocationInfo& location, bool condition)
{
    UniqueLock lock(hookMutex);
    if (!installedHook)
        return !hookEnabled;
    return installedHook(errorCode, location, condition);
}
} // namespace VX::ErrorHandling
