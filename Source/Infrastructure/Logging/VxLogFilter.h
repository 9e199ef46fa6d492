#pragma once

#include "Infrastructure/Logging/VxLogCategory.h"
#include "Logging/LogLevel.h"

// The levels and categories whose log lines are dropped. Read by every log call on any thread while
// the start-up may still change it, so both lists are kept as atomic bit sets.
class VxLogFilter
{
public:
    static void addLevel(LogLevel level);
    static void addCategory(VxLogCategory category);
    static bool containsLevel(LogLevel level);
    static bool containsCategory(VxLogCategory category);
    // Empties both lists: every line is written.
    static void clear();
};
