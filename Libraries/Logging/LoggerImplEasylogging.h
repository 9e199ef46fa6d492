#pragma once

#include "Logging/LogLevel.h"
#include "Util/StringConcatCustom.h"

#include <string_view>

namespace Ostrel::Lib::Logging
{
// Writes one line "<thread id, 5 wide> [<category, 10 wide>] <text>" to the easylogging++ logger "default".
class LoggerImplEasylogging
{
public:
    static constexpr const char* LoggerId = "default";

    static void Log(LogLevel level, std::string_view category, Util::StringConcatCustom& text);
    // Writes out whatever the loggers still buffer; used before the process ends without shutting down.
    static void Flush();
};

// The foundation library's own log call: level trace, category "General", never filtered, never held back.
void logLibraryMessage(Util::StringConcatCustom& text);
} // namespace Ostrel::Lib::Logging
