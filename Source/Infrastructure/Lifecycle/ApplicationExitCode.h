#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace VX::Lifecycle
{
// The process exit codes of the application.
enum class ApplicationExitCode : std::int32_t
{
    Success = 0,
    UserStopped = 16,
    SingleInstance_ApplicationAlreadyRunning = 17,
    AssertionFailed = 32,
    VxException = 33,
    StdException = 34,
    VxError = 35,
    GeneralException = 36,
    InternalError = 37,
    AutomatedTestFailed = 38,
    WinSEH = 48,
    UnknownError = 49,
    TerminateProcess = 50,
    ErrorAtShutdown = 51
};

// The exit code's name; empty for a value without one.
std::string_view getApplicationExitCodeName(ApplicationExitCode exitCode);

// Writes the name (nothing for a value without one).
std::ostream& operator<<(std::ostream& stream, ApplicationExitCode exitCode);
} // namespace VX::Lifecycle
