#pragma once

#include <string_view>

namespace Ostrel::Lib::ExceptionHandling
{
// The kinds of crash that ErrorTrigger can provoke.
enum class ErrorType : int
{
    AccessViolation = 0,
    DivisionByZero = 1,
    StdTerminate = 2,
    StdAbort = 3,
    PureVirtualFunctionCall = 4,
    InvalidParameter = 5,
    NewOperatorFault = 6,
    WindowsSoftError = 7,
    SignalILL = 8,
    SignalINT = 9,
    SignalSEGV = 10,
    SignalTERM = 11,
    SignalFPE = 12
};

// The name of a crash kind; the empty text for a value outside the table.
std::string_view getErrorTypeName(ErrorType type);
} // namespace Ostrel::Lib::ExceptionHandling
