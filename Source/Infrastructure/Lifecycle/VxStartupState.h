#pragma once

#include <cstdint>
#include <string_view>

namespace VX::Lifecycle
{
// How far the start-up of the process has come; the states only grow.
enum class VxStartupState : std::int32_t
{
    Unknown = 0,
    LoggedConfigured = 1,
    CommandLineFirstPhase = 2,
    ExceptionHandlerRegistered = 3,
    InterfacesCreated = 4,
    MainWindowCreated = 5,
    RunLevel_Running = 6,
    CommandLineSecondPhase = 7,
    PostInitDone = 8,
    UpAndRunning = 9
};

// The state's name as the state log line writes it; empty for a value outside the table.
std::string_view getStartupStateName(VxStartupState state);
} // namespace VX::Lifecycle
