/*
 * Opens the file read-only, closes it again and turns the errno of that attempt into the error
 * raised. Refused permission is checked before all other failures, so the general open error is
 * left for the remaining causes.
 */
#include "Components/FileHandlers/VxReadPermission.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace VX::FileHandling
{
void VxReadPermission::verify(const VxSourceLocationInfo& location, const juce::File& file)
{
    using ErrorHandling::ErrorCode;
    const auto path = file.getFullPathName().toStdString();
    // Without blocking: a FIFO that no writer opens would hold the open forever.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // errno tells something only after a failed open, so 0 stands for success and both conditions
    // below then hold.
    const int failure = descriptor < 0 ? errno : 0;
    if (descriptor >= 0)
        ::close(descriptor);

    ErrorHandling::VxConditionVerifier<ErrorCode::File::ReadPermissionDenied> permitted(
        location, failure != EACCES && failure != EPERM, path);
    ErrorHandling::VxConditionVerifier<ErrorCode::File::Open> opened(ErrorHandling::PreparedRecord{}, location, path);
    opened.getErrorData()->getAdditionalText() = std::generic_category().message(failure);
    if (!opened.check(location, failure == 0))
        opened.raiseError();
}
} // namespace VX::FileHandling
