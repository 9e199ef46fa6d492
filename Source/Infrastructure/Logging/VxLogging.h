#pragma once

#include "Infrastructure/Logging/VxLogCategory.h"
#include "Logging/LogLevel.h"
#include "Util/StringConcatCustom.h"

using Ostrel::Lib::Util::StringConcatCustom;

// The one entry of every application log line. Lines of a filtered level or category are dropped before
// any formatting; while another thread writes a block of lines, the call waits in 10 ms steps.
void logMessage(LogLevel level, VxLogCategory category, StringConcatCustom& text);
