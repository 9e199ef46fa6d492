/*
 * Maps the application's exit codes to their names and lets a stream print them; each name repeats
 * the enumerator's spelling, so a new code needs a matching case.
 */
#include "Infrastructure/Lifecycle/ApplicationExitCode.h"

#include <ostream>

namespace VX::Lifecycle
{
std::string_view getApplicationExitCodeName(ApplicationExitCode exitCode)
{
    // Without a default label, compilers that check enum switches can point out an enumerator left
    // out here.
    switch (exitCode)
    {
    case ApplicationExitCode::Success: return "Success";
    case ApplicationExitCode::UserStopped: return "UserStopped";
    case ApplicationExitCode::SingleInstance_ApplicationAlreadyRunning:
        return "SingleInstance_ApplicationAlreadyRunning";
    case ApplicationExitCode::AssertionFailed: return "AssertionFailed";
    case ApplicationExitCode::VxException: return "VxException";
    case ApplicationExitCode::StdException: return "StdException";
    case ApplicationExitCode::VxError: return "VxError";
    case ApplicationExitCode::GeneralException: return "GeneralException";
    case ApplicationExitCode::InternalError: return "InternalError";
    case ApplicationExitCode::AutomatedTestFailed: return "AutomatedTestFailed";
    case ApplicationExitCode::WinSEH: return "WinSEH";
    case ApplicationExitCode::UnknownError: return "UnknownError";
    case ApplicationExitCode::TerminateProcess: return "TerminateProcess";
    case ApplicationExitCode::ErrorAtShutdown: return "ErrorAtShutdown";
    }
    // Reached by a number cast to the enum that matches no enumerator, such as 99; the empty view
    // makes operator<< print no characters.
    return {};
}

std::ostream& operator<<(std::ostream& stream, ApplicationExitCode exitCode)
{
    return stream << getApplicationExitCodeName(exitCode);
}
} // namespace VX::Lifecycle
