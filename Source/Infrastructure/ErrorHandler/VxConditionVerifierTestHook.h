#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <functional>

namespace VX::ErrorHandling
{
// The one hook through which the automated error tests make condition verifiers of any code fail.
// Every read and change happens under one mutex, and the hook runs while that mutex is held: a hook must
// not change the hook. Checks that the hook itself reaches on its own thread (while it logs or posts), and
// checks of a thread that holds the log block (which the hook's log lines wait for), are not put to the
// hook: they see their real condition.
class VxConditionVerifierTestHook
{
public:
    // (error code, location of the check, condition) -> false makes the check fail.
    using Hook = std::function<bool(int, VxSourceLocationInfo, bool)>;

    VxConditionVerifierTestHook() = delete;

    static void setEnabled(bool enabled);
    static void setHook(Hook hook);

    // Whether the hook is enabled and one is installed; false on the thread that is running the hook and on
    // the thread that holds the log block.
    static bool isActive();
    // The installed hook's answer; without a hook, the negation of enabled; true (the condition stays) on the
    // threads that isActive leaves out.
    static bool apply(int errorCode, const VxSourceLocationInfo& location, bool condition);
};
} // namespace VX::ErrorHandling
