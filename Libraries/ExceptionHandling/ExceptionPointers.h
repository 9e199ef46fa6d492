#pragma once

#include "ExceptionHandling/ExceptionHandlerType.h"

#include <cstdint>
#include <functional>
#include <ucontext.h>

namespace Ostrel::Lib::ExceptionHandling
{
// Exception codes as Windows prints them; crashes on Linux are reported with the code of the matching
// Windows exception so that reports read the same on every platform.
namespace ExceptionCode
{
constexpr std::uint32_t None = 0;
constexpr std::uint32_t CppException = 0xE06D7363;
constexpr std::uint32_t DatatypeMisalignment = 0x80000002;
constexpr std::uint32_t Breakpoint = 0x80000003;
constexpr std::uint32_t AccessViolation = 0xC0000005;
constexpr std::uint32_t InPageError = 0xC0000006;
constexpr std::uint32_t IllegalInstruction = 0xC000001D;
constexpr std::uint32_t ArrayBoundsExceeded = 0xC000008C;
constexpr std::uint32_t FloatDenormalOperand = 0xC000008D;
constexpr std::uint32_t FloatDivideByZero = 0xC000008E;
constexpr std::uint32_t FloatInexactResult = 0xC000008F;
constexpr std::uint32_t FloatInvalidOperation = 0xC0000090;
constexpr std::uint32_t FloatOverflow = 0xC0000091;
constexpr std::uint32_t FloatUnderflow = 0xC0000093;
constexpr std::uint32_t IntegerDivideByZero = 0xC0000094;
constexpr std::uint32_t IntegerOverflow = 0xC0000095;
constexpr std::uint32_t PrivilegedInstruction = 0xC0000096;
} // namespace ExceptionCode

// What went wrong, laid out like the Windows exception record.
struct ExceptionRecord
{
    static constexpr std::uint32_t MaximumParameters = 15;

    std::uint32_t exceptionCode = ExceptionCode::None;
    std::uint32_t exceptionFlags = 0;
    const void* exceptionAddress = nullptr;
    std::uint32_t numberParameters = 0;
    std::uint64_t exceptionInformation[MaximumParameters] = {};
};

// The record and the processor state of the crashing thread. Both live on the crashing thread's stack
// while the crash callback runs.
struct ExceptionPointers
{
    ExceptionRecord* exceptionRecord = nullptr;
    const ucontext_t* contextRecord = nullptr;
};

// The application's function that a crash handler calls after the crash dump has been written.
using CrashCallback = std::function<void(ExceptionPointers*, ExceptionHandlerType)>;
} // namespace Ostrel::Lib::ExceptionHandling
