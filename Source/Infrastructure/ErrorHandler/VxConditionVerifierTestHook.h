#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <functional>

namespace VX::ErrorHandling
{
// The one hook through which the automated error tests make condition verifiers of any code fail.
// Every read and change happens under one mutex, and the hook runs while that mutex is held: a hook
// must neither construct verifiers nor change the hook.
class VxConditionVerifierTestHook
{
public:
    // (error code, location of the check, condition) -> false makes the check fail.
    using Hook = std::function<bool(int, VxSourceLocationInfo, bool)>;

    VxConditionVerifierTestHook() = delete;

    static void setEnabled(bool enabled);
    static void setHook(Hook hook);

    // Whether the hook is enabled and one is installed.
    static bool isActive();
    // The installed hook's answer; without a hook, the negation of enabled.
    static bool apply(int errorCode, const VxSourceLocationInfo& location, bool condition);
};
} // namespace VX::ErrorHandling
