#pragma once

#include <cstdint>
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

// The name of an exit code; the empty text for a value without a name.
std::string_view getApplicationExitCodeName(ApplicationExitCode code);
} // namespace VX::Lifecycle
