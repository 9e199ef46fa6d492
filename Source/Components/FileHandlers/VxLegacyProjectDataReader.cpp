/*
 * Turns the master file name stored in a legacy track record into a file beside the document, or
 * raises the verifier's error.
 */
#include "Components/FileHandlers/VxLegacyProjectDataReader.h"

#include "Components/FileHandlers/VxWorkingFolderFileName.h"

namespace VX::FileHandling
{
juce::File VxLegacyProjectDataReader::readMasterFile(const juce::var& trackRecord, const juce::File& documentFile,
                                                     ParsingVerifier& verifier)
{
    // A missing property or one that is not text leaves the name empty, and the folder check
    // decides about that too.
    juce::String name;
    readProperty(trackRecord, CompatId::TrackMasterFileId, name);
    const auto folder = documentFile.getParentDirectory();
    const bool inFolder = VxWorkingFolderFileName::namesFileInFolder(name, folder);
    if (!verifier.check(VX_SOURCE_LOCATION(), inFolder))
    {
        verifier.raiseError();
        return {};
    }
    return folder.getChildFile(name);
}
} // namespace VX::FileHandling
