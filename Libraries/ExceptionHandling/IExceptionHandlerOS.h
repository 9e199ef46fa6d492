#pragma once

#include "ExceptionHandling/ExceptionPointers.h"

#include <string>

namespace Ostrel::Lib::ExceptionHandling
{
// The process's crash handler: catches the ways the process can die of an error, writes a crash dump
// and calls the application's crash callback.
class IExceptionHandlerOS
{
public:
    // Stores the callback and installs the process-wide handlers and those of the calling thread.
    virtual void setProcessExceptionHandlers(const CrashCallback& callback) = 0;
    // Installs the calling thread's handlers; every application thread calls it when it starts.
    virtual void setThreadExceptionHandlers(const CrashCallback& callback) = 0;
    virtual std::string getCrashDumpFilePath() = 0;
    virtual ~IExceptionHandlerOS() = default;
};

// The process-wide crash handler, set during static initialisation.
IExceptionHandlerOS* getExceptionHandlerOS();
// Puts another handler (or none) in its place; answers the one it replaces.
IExceptionHandlerOS* setExceptionHandlerOS(IExceptionHandlerOS* handler);

// The operations of the process-wide crash handler; without one they do nothing and the path is empty.
void setProcessExceptionHandlers(CrashCallback callback);
void setThreadExceptionHandlers(CrashCallback callback);
std::string getCrashDumpFilePath();
} // namespace Ostrel::Lib::ExceptionHandling
