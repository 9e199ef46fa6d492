#pragma once

#include <cstdint>
#include <string>

namespace VX::Test::AutomatedTest
{
// The groups of test cases; the name is what the log and the test dialog show.
enum class TestCasesId : std::int32_t
{
    TrackProcessing = 0,
    ProjectProcessing = 1,
    GrooveProcessing = 2,
    ErrorHandling = 3,
    FunctionalityTest = 4,
    Playback = 5,
    Presets = 6,
    Dialogs = 7,
    Settings = 8,
    Internal = 9,
    Custom = 10,
    Unknown = 11
};

// The name of a group id ("FunctionalityTest" for 4, "Unknown" for 11); a value beyond the table has the
// empty name.
std::string getTestCasesIdName(TestCasesId testCasesId);
} // namespace VX::Test::AutomatedTest
