/*
 * Carries a failed check from report to reaction. The failed check first logs its location, the
 * current mode, the expression and a stack trace, and then, unless the mode is AssertionsEnabled,
 * goes on to the reaction of that mode: raising an error through the installed hook, throwing,
 * breaking into the debugger or running a user action. The mode and the hook are process-wide
 * atomics, and the user actions sit on a process-wide stack behind a mutex.
 */
#include "Utilities/VxAssertUtils.h"

#include "Util/NameTable.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Util/DebuggerBreak.h"
#include "Utilities/VxAssertionException.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace VX::Util
{
namespace
{
// Indexed by the numeric value of the mode, so the order must follow the enum: value 4,
// ThrowException, is the fifth entry.
constexpr std::array<std::string_view, 7> assertionModeNames = {
    "Unknown", "AssertionsEnabled", "AssertionsDisabled", "ThrowVxErrorViaEH", "ThrowException", "DebugBreak",
    "UserAction"};

std::atomic<std::int32_t> assertionMode{static_cast<std::int32_t>(VxAssertionMode::AssertionsEnabled)};
std::atomic<VxAssertionControl::ThrowVxErrorHook> throwVxErrorHook{nullptr};

// The mutex guards the vector; code that touches the actions must hold it.
struct UserActionStack
{
    std::mutex mutex;
    std::vector<VxAssertionControl::UserAction> actions;
};

// A function-local static is built on first use, under the language's own locking, so actions can
// be pushed even while other files' static objects are still being initialised.
UserActionStack& userActionStack()
{
    static UserActionStack stack;
    return stack;
}

void log(LogLevel level, VxLogCategory category, StringConcatCustom& text)
{
    logMessage(level, category, text);
}
} // namespace

std::string_view getAssertionModeName(VxAssertionMode mode)
{
    return Ostrel::Lib::Util::nameFromTable(assertionModeNames, mode);
}

void VxAssertionControl::reportAssertion(VxSourceLocationInfo location, const char* expression)
{
    StringConcatCustom report;
    report.appendCString("\nAssertion occurred in : ");
    report.append(location.toString());
    report.appendCString("\nAssertion mode        : ");
    report.append(getAssertionModeName(getAssertionMode()));
    report.appendCString("\nExpression failed     : ");
    report.appendCString(expression != nullptr ? expression : "");
    log(LogLevelError, VxLogCategory::ErrorHandling, report);

    StringConcatCustom stackTrace;
    stackTrace.appendCString("Assertion. StackTrace:\n");
    stackTrace.append(juce::SystemStats::getStackBacktrace().toStdString());
    log(LogLevelError, VxLogCategory::ErrorHandling, stackTrace);
}

// The report comes first because the reaction may throw and never return here. AssertionsDisabled
// is reported as well; only its reaction is empty.
void VxAssertionControl::failedCheck(const VxSourceLocationInfo& location, const char* expression)
{
    reportAssertion(location, expression);
    if (getAssertionMode() != VxAssertionMode::AssertionsEnabled)
        handleAssertion(location, expression);
}

void VxAssertionControl::handleAssertion(VxSourceLocationInfo location, const char* expression)
{
    // Read once, so that the logged name and the branch taken agree even if another thread changes
    // the mode in between.
    const auto mode = getAssertionMode();
    StringConcatCustom text;
    text.appendCString("Assert mode set to ");
    text.append(getAssertionModeName(mode));
    log(LogLevelInfo, VxLogCategory::General, text);

    // Modes without a case, such as AssertionsDisabled, fall to the default and let the caller
    // continue.
    switch (mode)
    {
        case VxAssertionMode::ThrowVxErrorViaEH: throwVxError(std::move(location)); break;
        case VxAssertionMode::ThrowException: throw VxAssertionException();
        case VxAssertionMode::DebugBreak: breakIntoDebugger(); break;
        case VxAssertionMode::UserAction: invokeUserAction(std::move(location), expression); break;
        default: break;
    }
}

VxAssertionMode VxAssertionControl::getAssertionMode()
{
    return static_cast<VxAssertionMode>(assertionMode.load());
}

void VxAssertionControl::setAssertionMode(VxAssertionMode mode)
{
    assertionMode.store(static_cast<std::int32_t>(mode));
}

void VxAssertionControl::throwVxError(VxSourceLocationInfo location)
{
    const auto ownLocation = VX_SOURCE_LOCATION();
    const std::string text = "Assert in " + location.toString();
    // Without the error handler nothing is raised, as the error handler itself does while it is off.
    if (const auto hook = throwVxErrorHook.load())
        hook(text, ownLocation);
}

void VxAssertionControl::setThrowVxErrorHook(ThrowVxErrorHook hook)
{
    throwVxErrorHook.store(hook);
}

bool VxAssertionControl::invokeUserAction(VxSourceLocationInfo location, const char* expression)
{
    UserAction action;
    {
        auto& stack = userActionStack();
        std::lock_guard guard(stack.mutex);
        // The action is copied under the lock but run after it is released, so it may itself push
        // or pop actions without deadlocking, and popping it meanwhile does not destroy the copy
        // being run.
        if (!stack.actions.empty())
            action = stack.actions.back();
    }
    // Also true when the innermost entry is an empty function, which counts as no action.
    if (!action)
    {
        breakIntoDebugger();
        return false;
    }
    action(std::move(location), expression);
    return true;
}

void VxAssertionControl::pushUserAction(UserAction action)
{
    auto& stack = userActionStack();
    std::lock_guard guard(stack.mutex);
    stack.actions.push_back(std::move(action));
}

void VxAssertionControl::popUserAction()
{
    // The stack is shared by the threads, so this removes the latest action whoever pushed it. An
    // empty stack is left as it is.
    auto& stack = userActionStack();
    std::lock_guard guard(stack.mutex);
    if (!stack.actions.empty())
        stack.actions.pop_back();
}

std::size_t VxAssertionControl::getUserActionDepth()
{
    auto& stack = userActionStack();
    std::lock_guard guard(stack.mutex);
    return stack.actions.size();
}

void VxAssertionControl::breakIntoDebugger()
{
    if (Ostrel::Lib::Util::breakIntoDebuggerIfAttached())
        return;
    StringConcatCustom text;
    text.appendCString("Breakpoint trap skipped: no debugger attached");
    log(LogLevelWarning, VxLogCategory::ErrorHandling, text);
}
} // namespace VX::Util
