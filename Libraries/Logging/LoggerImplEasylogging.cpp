/*
 * Builds the prefixed log line and passes it to easylogging++. Log first offers the raw text to
 * CrashLogLineWriter and stops if that takes it; otherwise it adds thread id and category, maps
 * the level and writes.
 */
#include "Logging/LoggerImplEasylogging.h"

#include "Logging/CrashLogLineWriter.h"
#include "Logging/EasyloggingLevel.h"
#include "Util/ThreadId.h"

#include <easylogging++.h>
#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace Ostrel::Lib::Logging
{
namespace
{
template <typename... Args>
void appendFormatted(Util::StringConcatCustom& text, fmt::format_string<Args...> format, Args&&... args)
{
    char buffer[64];
    const auto result = fmt::format_to_n(buffer, sizeof(buffer), format, std::forward<Args>(args)...);
    // format_to_n reports the untruncated length, so a 70-character result must be cut to the 64
    // bytes actually stored.
    text.append(buffer, std::min(result.size, sizeof(buffer)));
}
} // namespace

void LoggerImplEasylogging::Log(LogLevel level, std::string_view category, Util::StringConcatCustom& text)
{
    if (CrashLogLineWriter::takeLine(level, category, text.data()))
        return;

    Util::StringConcatCustom line;
    appendFormatted(line, "{:>5} ", Util::currentThreadId());
    line.appendChar('[');
    // The width only pads, so longer categories are cut first: "General" gets three leading
    // spaces, "StateMachine" becomes "StateMachi".
    appendFormatted(line, "{:>10}", category.substr(0, std::min<std::size_t>(10, category.size())));
    line.appendCString("] ");
    line.appendCString(text.data());

    const auto mappedLevel = toEasyloggingLevel(level);
    if (!mappedLevel)
        return;

    // The temporary writer dispatches the line when destroyed at the end of this statement.
    el::base::Writer(*mappedLevel, __FILE__, __LINE__, ELPP_FUNC).construct(1, LoggerId) << line.data();
}

void LoggerImplEasylogging::Flush()
{
    el::Loggers::flushAll();
}

void logLibraryMessage(Util::StringConcatCustom& text)
{
    LoggerImplEasylogging::Log(LogLevelTrace, "General", text);
}
} // namespace Ostrel::Lib::Logging
