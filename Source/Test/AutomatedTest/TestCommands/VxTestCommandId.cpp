/*
 * Turns a command id into its name by using the enum value as index into a fixed table, so the
 * table must keep the order of the enum.
 */
#include "Test/AutomatedTest/TestCommands/VxTestCommandId.h"

#include <array>

namespace VX::Test::AutomatedTest
{
std::string_view getTestCommandIdName(VxTestCommandId id)
{
    static constexpr std::array<std::string_view, 12> testCommandNames{
        "NewProject", "LoadProject", "SaveProject", "GenerateGroove", "CancelGenerateGroove", "ClearGroove",
        "AddFiles",   "DeleteTrack", "MoveTracks",  "AddSides",       "ChangeGain",           "TogglePlayback"};
    // A negative value becomes a huge unsigned index, so the single comparison below rejects it
    // too.
    const auto index = static_cast<std::size_t>(id);
    return index < testCommandNames.size() ? testCommandNames[index] : std::string_view();
}
} // namespace VX::Test::AutomatedTest
