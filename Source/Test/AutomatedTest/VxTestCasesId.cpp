/*
 * Maps a test group id to its name through a fixed table.
 */
#include "Test/AutomatedTest/VxTestCasesId.h"

#include <array>

namespace VX::Test::AutomatedTest
{
std::string getTestCasesIdName(TestCasesId id)
{
    const auto testCasesId = static_cast<std::int32_t>(id);
    // The position is the id's numeric value, so the order must follow TestCasesId.
    static const std::array<const char*, 12> names{"TrackProcessing", "ProjectProcessing", "GrooveProcessing",
                                                   "ErrorHandling",   "FunctionalityTest", "Playback",
                                                   "Presets",         "Dialogs",           "Settings",
                                                   "Internal",        "Custom",            "Unknown"};
    // With twelve names, -1 and 12 both give an empty string, while 11 gives "Unknown".
    if (testCasesId < 0 || testCasesId >= static_cast<std::int32_t>(names.size()))
        return {};
    return names[static_cast<std::size_t>(testCasesId)];
}
} // namespace VX::Test::AutomatedTest
