#pragma once

// Severity of a log line; passed as a plain integer.
enum LogLevel : int
{
    LogLevelDebug = 1,
    LogLevelTrace = 2,
    LogLevelInfo = 3,
    LogLevelWarning = 4,
    LogLevelError = 5,
    LogLevelFatal = 6
};
