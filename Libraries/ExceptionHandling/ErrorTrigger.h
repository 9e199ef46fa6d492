#pragma once

#include "ExceptionHandling/ErrorType.h"

#include <functional>
#include <map>

namespace Ostrel::Lib::ExceptionHandling
{
// Provokes each kind of crash on purpose, for the tests of the crash handling.
//
// On Linux the kinds arrive as: AccessViolation and SignalSEGV at SignalSEGV, DivisionByZero and
// SignalFPE at SignalFPE, StdTerminate at CppStdTerminate, StdAbort and InvalidParameter (the C
// library's checked FD_SET helper rejecting a descriptor out of range ends the program with abort) at
// SignalAbort, PureVirtualFunctionCall at PureVirtualCall, NewOperatorFault at MemoryNew,
// WindowsSoftError (SIGTRAP queued with the code 0x800F022E) at SEH, SignalILL at SignalILL.
// SignalINT and SignalTERM raise stop requests, which are not crashes.
class ErrorTrigger
{
public:
    ErrorTrigger();

    // Throws std::bad_function_call for a value outside the table.
    void trigger(ErrorType type);

private:
    std::map<ErrorType, std::function<void()>> m_triggers;
};
} // namespace Ostrel::Lib::ExceptionHandling
