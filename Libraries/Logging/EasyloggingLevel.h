#pragma once

#include "Logging/LogLevel.h"

#include <easylogging++.h>

#include <optional>

namespace Ostrel::Lib::Logging
{
// The easylogging++ level a log level is written with; none for a value outside the log levels.
std::optional<el::Level> toEasyloggingLevel(LogLevel level);
} // namespace Ostrel::Lib::Logging
