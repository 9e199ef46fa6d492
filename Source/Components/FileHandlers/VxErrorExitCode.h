#pragma once

#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/Lifecycle/ApplicationExitCode.h"

#include <optional>
#include <unordered_map>

namespace VX::FileHandling
{
// The exit code that an error ends the application with.
class VxErrorExitCode
{
public:
    using Map = std::unordered_map<ErrorHandling::ErrorCode::Value, Lifecycle::ApplicationExitCode>;

    // The exit codes of the caught-exception errors (codes 0 to 4), built once.
    static const Map& getMap();

    // The map's exit code for the error code; none when the code is not in the map.
    static std::optional<Lifecycle::ApplicationExitCode> lookUp(ErrorHandling::ErrorCode::Value errorCode);

    // The exit code of an error that ends the application: the map's value, otherwise InternalError for the
    // internal error codes (201 to 248) and VxError for any other code.
    static Lifecycle::ApplicationExitCode forError(ErrorHandling::ErrorCode::Value errorCode);
};
} // namespace VX::FileHandling
