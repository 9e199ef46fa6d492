#pragma once

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

#include <string>

namespace VX::FileHandling
{
// Where a save or an export must not write: into the temporary data folder, which holds the working folders of
// projects. The open project's working folder is packed into its bundle and deleted when the project closes,
// and the others are purged at the next start: a file written there goes with them.
class VxWorkingFolderTarget
{
public:
    // The folder a file or folder written at that path would be deleted with: the working folder (any folder of
    // the temporary data folder) that holds it, or the temporary data folder itself for a path directly in it.
    // The empty file when the path lies elsewhere. Paths are compared with their links followed.
    static juce::File deletedFolderHolding(const juce::File& path);

    // Raises the error of code N with the value, its cause naming the folder, when the path lies in such a folder.
    template <ErrorHandling::ErrorCode::Value N>
    static void refuse(const VxSourceLocationInfo& location, const juce::File& path, const std::string& value)
    {
        const auto folder = deletedFolderHolding(path);
        if (folder == juce::File())
            return;
        ErrorHandling::VxConditionVerifier<N> verifier(ErrorHandling::PreparedRecord{}, location, value);
        verifier.getErrorData()->addCause(causeNaming(folder));
        verifier.check(location, false);
        verifier.raiseError();
    }

private:
    static std::string causeNaming(const juce::File& folder);
};
} // namespace VX::FileHandling
