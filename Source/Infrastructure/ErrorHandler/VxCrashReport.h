#pragma once

#include "ExceptionHandling/ExceptionHandlerType.h"
#include "ExceptionHandling/ExceptionPointers.h"

#include <functional>
#include <string>

namespace VX::ErrorHandling
{
// Exit code of a process that crashed (ApplicationExitCode WinSEH).
constexpr int CrashExitCode = 48;
// Exit code of a process that crashed again while its crash report was being written.
constexpr int CrashDuringReportExitCode = 1;

// The application's crash callback: writes the crash report into the run's log, shows the crash alert and
// ends the process with CrashExitCode. Only the first crash of a process gets a report; any later one
// ends the process with CrashDuringReportExitCode. The alert is started before the report is written, and
// the process ends even when the report cannot be finished (see VxCrashExitGuard).
[[noreturn]] void crashReportCallback(Ostrel::Lib::ExceptionHandling::ExceptionPointers* pointers,
    Ostrel::Lib::ExceptionHandling::ExceptionHandlerType type);

// Fixes at start-up, once logging is set up and before the crash callback is installed, what the crash
// report needs so that writing it takes no allocation and no lock of the logger: the unchanging system
// information and the log file's line layout. False when the layout cannot be written that way; the report
// then goes through the logger.
bool prepareCrashReport();

// Writes the exception-record rows of the crash report.
void logExceptionRecord(const Ostrel::Lib::ExceptionHandling::ExceptionPointers* pointers);

// What the crash report writes as its system-information section; the long system report unless
// replaced (tests replace it).
void setCrashReportSystemInformation(std::function<void()> writeSystemInformation);

// Called at the start of every application thread and thread-pool job: gives the calling thread its
// crash handlers, when the process-wide crash handler exists.
void registerThreadExceptionHandler(const std::string& threadName);
} // namespace VX::ErrorHandling
