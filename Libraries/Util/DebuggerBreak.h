#pragma once

#include <cstddef>

namespace Ostrel::Lib::Util
{
// The debugger checks are async-signal-safe (no heap, plain system calls), so the crash handling may use them.

// The tracer's process id from the text of /proc/<pid>/status ("TracerPid:\t<n>"); 0 when the line is missing.
long tracerPidFromStatusText(const char* text, std::size_t length);

// Whether a debugger (any tracer) is attached to this process.
bool isDebuggerAttached();

// Raises SIGTRAP when a debugger is attached and returns true; otherwise does nothing and returns false,
// so that a process without a debugger is not killed by the trap.
bool breakIntoDebuggerIfAttached();
} // namespace Ostrel::Lib::Util
