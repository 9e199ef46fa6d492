/*
 * Translates log levels to those of easylogging++; LoggerImplEasylogging::Log drops a line whose
 * level has no counterpart here.
 */
#include "Logging/EasyloggingLevel.h"

namespace Ostrel::Lib::Logging
{
std::optional<el::Level> toEasyloggingLevel(LogLevel level)
{
    switch (level)
    {
        case LogLevelDebug: return el::Level::Debug;
        case LogLevelTrace: return el::Level::Trace;
        case LogLevelInfo: return el::Level::Info;
        case LogLevelWarning: return el::Level::Warning;
        case LogLevelError: return el::Level::Error;
        case LogLevelFatal: return el::Level::Fatal;
    }
    // Reached for integers outside 1 to 6, such as 0 or 7.
    return std::nullopt;
}
} // namespace Ostrel::Lib::Logging
