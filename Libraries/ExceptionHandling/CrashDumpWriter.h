#pragma once

#include "ExceptionHandling/ExceptionHandlerType.h"
#include "ExceptionHandling/ExceptionPointers.h"

namespace Ostrel::Lib::ExceptionHandling
{
// Writes the crash dump file. Only async-signal-safe calls, no heap allocation: it runs inside signal
// handlers, possibly with a corrupted heap.
//
// The dump is a text file (mode 0600, written anew on each crash, never through a symlink), one item per
// line, in this order:
//   Quorvin crash dump
//   format: 1
//   handler: <ExceptionHandlerType name> (<value>)
//   signal: <number> (0 when the crash did not come from a signal)
//   signal code: <si_code of the signal, 0 without a signal>
//   exception code: 0x<code, 8 hex digits>
//   exception flags: 0x<flags>
//   exception address: 0x<address, 16 hex digits>
//   parameter: 0x<value>                       (one line per record parameter)
//   thread id: <kernel thread id>
//   registers:                                 (x86-64 and AArch64; absent without a context)
//   <register name> 0x<value, 16 hex digits>   (one line per register)
//   backtrace:
//   <one frame per line, as backtrace_symbols_fd writes it: module(symbol+offset) [address]>
//   memory map:
//   <the contents of /proc/self/maps, to place the frames of position-independent modules>
//   end
class CrashDumpWriter
{
public:
    // Loads what the back-trace needs, so that taking one inside a signal handler allocates nothing.
    static void prepare();

    // Returns false when the file could not be created; every later failure is silent.
    static bool write(const char* path, ExceptionHandlerType type, int signalNumber, int signalCode,
        const ExceptionPointers* pointers);
};
} // namespace Ostrel::Lib::ExceptionHandling
