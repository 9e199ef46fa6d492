#pragma once

#include "Logging/LogLevel.h"

#include <string_view>

namespace Ostrel::Lib::Logging
{
// Writes log lines straight into the log file, laid out as the logger "default" lays them out, without
// allocating or taking a lock: once a crash has begun, the crashed thread may have been stopped inside the
// allocator or the logger, and the crash report must still reach the file. What a line needs (the file,
// the layout of each level, the width of the fraction of a second, the local time's offset from UTC) is
// read from the logger by prepare, at start-up.
class CrashLogLineWriter
{
public:
    CrashLogLineWriter() = delete;

    // False, and nothing is taken over at a crash, when the logger is missing or a level's layout holds
    // what only the logger can fill in (source location, application name, custom items).
    static bool prepare();
    // Forgets what prepare read; lines go through the logger again.
    static void reset();

    // From now on every line of every thread goes straight into the file. Async-signal-safe.
    static void start();
    static bool isStarted();

    // The log call's end: writes the line "<thread id> [<category>] <text>" when the writer has started
    // and answers true; otherwise answers false and the logger writes it. Async-signal-safe.
    static bool takeLine(LogLevel level, std::string_view category, const char* text);
    // As takeLine, with the calling thread's back-trace after the text, one frame per line, in the same
    // log line. Writes nothing when the writer has not started.
    static void writeLineWithBacktrace(LogLevel level, std::string_view category, const char* text);
};
} // namespace Ostrel::Lib::Logging
