/*
 * Maps a category to the name its log lines show, with the category's number as index. The enum
 * has no value 3, and the empty entry holds that place. Without it the later names would move down
 * by one, and Logger (4) would read "Clock".
 */
#include "Infrastructure/Logging/VxLogCategory.h"

#include "Util/NameTable.h"

#include <array>

namespace
{
// Indexed by value; value 3 has no name.
constexpr std::array<std::string_view, 31> categoryNames = {
    "Unknown",         "General",          "Function",
    "",                "Logger",           "Clock",
    "ErrorHandling",   "TextTranslation",  "Audio",
    "Commanding",      "Config",           "StateMachine",
    "SMThread",        "Messaging",        "ThreadPool",
    "Threading",       "TPThread",         "MFThread",
    "MainComponent",   "Waveform",         "GrooveProcessing",
    "ProjectHandling", "ProjectData",      "Preset",
    "DataLock",        "ProjDataTw",       "FileHandling",
    "ExceptionHandler", "ShutdownSynchronizer", "RecordSection",
    "Test"};
} // namespace

std::string_view getLogCategoryName(VxLogCategory category)
{
    return Ostrel::Lib::Util::nameFromTable(categoryNames, category);
}
