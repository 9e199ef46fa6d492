#pragma once

#include <string_view>

namespace Ostrel::Lib::ExceptionHandling
{
// Which crash handler reported a crash to the crash callback.
enum class ExceptionHandlerType : int
{
    SEH = 0,
    PureVirtualCall = 1,
    MemoryNew = 2,
    InvalidParameter = 3,
    Abort = 4,
    SignalAbort = 5,
    SignalTerm = 6,
    SignalInterrupt = 7,
    CppStdTerminate = 8,
    Unexpected = 9,
    SignalFPE = 10,
    SignalILL = 11,
    SignalSEGV = 12
};

// The name of a handler type; the empty text for a value outside the table.
std::string_view getExceptionHandlerTypeName(ExceptionHandlerType type);
} // namespace Ostrel::Lib::ExceptionHandling
