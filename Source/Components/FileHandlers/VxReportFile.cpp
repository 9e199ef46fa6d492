#include "Components/FileHandlers/VxReportFile.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::FileHandling
{
namespace
{
constexpr size_t reportStreamBufferSize = 16384;
}

void VxReportFile::replaceWithText(const juce::File& file, const juce::String& text)
{
    const auto fileName = file.getFullPathName().toStdString();
    const auto location = VX_SOURCE_LOCATION();

    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    bool written = false;
    {
        juce::FileOutputStream stream(temporary.getFile(), reportStreamBufferSize);
        ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::File::Open>(location, stream.openedOk(), fileName);
        written = stream.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }
    written = written && temporary.overwriteTargetFileWithTemporary();
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::File::Write>(location, written, fileName);
}
} // namespace VX::FileHandling
