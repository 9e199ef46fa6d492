#pragma once

#include "ExceptionHandling/ExceptionHandlerType.h"
#include "ExceptionHandling/ExceptionPointers.h"

#include <csignal>

namespace Ostrel::Lib::ExceptionHandling
{
// Translates a crash signal into the Windows exception record and handler type that a crash of the same
// kind would have on Windows. Async-signal-safe.
//
// A signal raised by the hardware (a fault) carries the matching Windows code: SIGSEGV 0xC0000005 with
// the parameters access kind (0 read, 1 write, 8 execute) and fault address, SIGBUS 0xC0000006 (or
// 0x80000002 when misaligned) with the same parameters, SIGFPE 0xC0000094 for an integer division by
// zero and the float codes for float faults, SIGILL 0xC000001D (0xC0000096 for a privileged
// instruction), SIGTRAP 0x80000003. A signal sent by a process (raise, kill, abort) is not a fault: its
// record has code 0 and no parameters, like a crash without an exception, except a SIGTRAP queued with
// a value, which reports that value as the code of a software exception. The exception address is the
// instruction pointer of the interrupted context.
class SignalExceptionRecord
{
public:
    static void fill(int signalNumber, const siginfo_t* info, const ucontext_t* context, ExceptionRecord& record);
    static ExceptionHandlerType handlerTypeOf(int signalNumber);
    static const void* instructionPointerOf(const ucontext_t* context);
};
} // namespace Ostrel::Lib::ExceptionHandling
