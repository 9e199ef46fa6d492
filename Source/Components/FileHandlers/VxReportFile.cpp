/*
 * Puts a text in place of a file through a replacement that is opened, written and committed in
 * that order; a failed opening or commit is raised with the replacement's own reason.
 */
#include "Components/FileHandlers/VxReportFile.h"

#include "Infrastructure/ErrorHandler/VxFileWriteFailureError.h"
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::FileHandling
{
void VxReportFile::replaceWithText(const juce::File& file, const juce::String& text)
{
    using ErrorHandling::ErrorCode;
    const auto fileName = file.getFullPathName().toStdString();
    const auto location = VX_SOURCE_LOCATION();

    Util::VxFileReplacement replacement(file);
    if (!replacement.isOpen())
        ErrorHandling::raiseFileWriteFailure<ErrorCode::File::Open>(location, fileName, replacement.getFailure());
    // The byte count leaves out the terminating null, so the file ends with the text.
    replacement.getStream().write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (!replacement.commit())
        ErrorHandling::raiseFileWriteFailure<ErrorCode::File::Write>(location, fileName, replacement.getFailure());
}
} // namespace VX::FileHandling
