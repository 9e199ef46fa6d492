/*
 * Translates an error code into the exit code of the process. A fixed table is asked first, and a
 * code it does not hold is sorted by number range, so every input gets an answer.
 */
#include "Components/FileHandlers/VxErrorExitCode.h"

namespace VX::FileHandling
{
using ErrorHandling::ErrorCode;
using Lifecycle::ApplicationExitCode;

const VxErrorExitCode::Map& VxErrorExitCode::getMap()
{
    // Built during the first call, which C++ makes thread-safe; later calls return the same
    // object.
    static const Map map{
        {ErrorCode::Exception::VxException, ApplicationExitCode::VxException},
        {ErrorCode::Exception::Assert, ApplicationExitCode::AssertionFailed},
        {ErrorCode::Exception::BoostException, ApplicationExitCode::GeneralException},
        {ErrorCode::Exception::StdException, ApplicationExitCode::StdException},
        {ErrorCode::Exception::OstrelException, ApplicationExitCode::VxException},
    };
    return map;
}

std::optional<ApplicationExitCode> VxErrorExitCode::lookUp(ErrorCode::Value errorCode)
{
    const auto found = getMap().find(errorCode);
    if (found == getMap().end())
        return std::nullopt;
    return found->second;
}

ApplicationExitCode VxErrorExitCode::forError(ErrorCode::Value errorCode)
{
    if (const auto mapped = lookUp(errorCode))
        return *mapped;
    constexpr ErrorCode::Value firstInternal = ErrorCode::Internal::GeneralError;
    // Both bounds belong to the range: 201 and 248 give InternalError, while 200 and 249 give
    // VxError.
    constexpr ErrorCode::Value lastInternal = 248;
    if (errorCode >= firstInternal && errorCode <= lastInternal)
        return ApplicationExitCode::InternalError;
    return ApplicationExitCode::VxError;
}
} // namespace VX::FileHandling
