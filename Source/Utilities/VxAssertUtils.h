#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace VX::Util
{
// What a failed check does after its report. Values outside the table have an empty name and no reaction.
enum class VxAssertionMode : std::int32_t
{
    Unknown = 0,
    AssertionsEnabled = 1,
    AssertionsDisabled = 2,
    ThrowVxErrorViaEH = 3,
    ThrowException = 4,
    DebugBreak = 5,
    UserAction = 6
};

std::string_view getAssertionModeName(VxAssertionMode mode);

// Reporting and handling of failed preconditions, postconditions and assertions, by the process-wide mode.
class VxAssertionControl
{
public:
    using UserAction = std::function<void(VxSourceLocationInfo, const char*)>;
    // Raises the Assert error through the error handler; expected to throw. Installed by the error handler.
    using ThrowVxErrorHook = void (*)(const std::string& text, const VxSourceLocationInfo& location);

    // Two error lines in category ErrorHandling: location, mode and expression, then the stack back-trace.
    static void reportAssertion(VxSourceLocationInfo location, const char* expression);
    // The reaction of the current mode; check sites call it only when the mode is not AssertionsEnabled.
    static void handleAssertion(VxSourceLocationInfo location, const char* expression);
    // What a failed check site does: the report, then the mode's reaction unless assertions are enabled.
    static void failedCheck(const VxSourceLocationInfo& location, const char* expression);

    static VxAssertionMode getAssertionMode();
    static void setAssertionMode(VxAssertionMode mode);

    // Calls the installed hook with "Assert in <location>" and this function's own location; without a hook
    // (no error handler running) it returns.
    static void throwVxError(VxSourceLocationInfo location);
    static void setThrowVxErrorHook(ThrowVxErrorHook hook);

    // Runs the innermost user action; traps into the debugger and answers false when there is none.
    static bool invokeUserAction(VxSourceLocationInfo location, const char* expression);
    static void pushUserAction(UserAction action);
    static void popUserAction();
    static std::size_t getUserActionDepth();

    // Breaks into an attached debugger; without one, logs that the trap was skipped and returns.
    static void breakIntoDebugger();
};
} // namespace VX::Util

// A failed check: report it, then react by the assertion mode. Execution continues unless the mode throws.
#define VX_CHECK_CONDITION_IMPL(...)                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(__VA_ARGS__))                                                                                            \
            ::VX::Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), #__VA_ARGS__);                           \
    } while (false)

#define VX_PRECONDITION(...) VX_CHECK_CONDITION_IMPL(__VA_ARGS__)
#define VX_POSTCONDITION(...) VX_CHECK_CONDITION_IMPL(__VA_ARGS__)
#define VX_ASSERT(...) VX_CHECK_CONDITION_IMPL(__VA_ARGS__)

// Reports a failed check and nothing more, whatever the mode (for destructors, which must not throw).
#define VX_ASSERT_REPORT_ONLY(...)                                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(__VA_ARGS__))                                                                                            \
            ::VX::Util::VxAssertionControl::reportAssertion(VX_SOURCE_LOCATION(), #__VA_ARGS__);                       \
    } while (false)
