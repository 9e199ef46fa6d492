/*
 * Turns a failed write into a sentence for the user, testing the specific causes before falling
 * back to the system's text.
 */
#include "Infrastructure/ErrorHandler/VxFileWriteFailureError.h"

#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Resources/VxTextIds.h"

#include <cstring>

namespace VX::ErrorHandling
{
std::string describeFileWriteFailure(const Util::VxFileReplacement::Failure& failure)
{
    const auto folder = failure.folder.getFullPathName();
    if (failure.isDiskFull())
        return makePublicText(Resources::TextIdErrorCauseDiskFull, {{"directory", folder}});
    if (failure.isFolderNotWritable())
        return makePublicText(Resources::TextIdErrorCauseFolderNotWritable, {{"directory", folder}});
    // This branch names no folder; the reason is strerror's text for the stored error number, read
    // as UTF-8.
    return makePublicText(Resources::TextIdErrorCauseSystem,
                          {{"reason", juce::String::fromUTF8(std::strerror(failure.error_number))}});
}
} // namespace VX::ErrorHandling
