#pragma once

#include <cstdint>
#include <string_view>

namespace VX::Test::AutomatedTest
{
// The test commands; the name is what the executor logs and shows as the test step.
enum class VxTestCommandId : std::int32_t
{
    NewProject = 0,
    LoadProject = 1,
    SaveProject = 2,
    GenerateGroove = 3,
    CancelGenerateGroove = 4,
    ClearGroove = 5,
    AddFiles = 6,
    DeleteTrack = 7,
    MoveTracks = 8,
    AddSides = 9,
    ChangeGain = 10,
    TogglePlayback = 11
};

// The name of a command id; a value beyond the table has the empty name.
std::string_view getTestCommandIdName(VxTestCommandId id);
} // namespace VX::Test::AutomatedTest
