/*
 * Tells whether a path lies in the temporary data folder, by resolving both and looking at the
 * path from one to the other, and words the cause for the error that refuses it.
 */
#include "Components/FileHandlers/VxWorkingFolderTarget.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Resources/VxTextIds.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxFileReplacement.h"

#include <filesystem>
#include <system_error>

namespace VX::FileHandling
{
namespace
{
// The target may not exist yet: weakly_canonical() follows links in the part that exists and only
// tidies the rest.
std::filesystem::path resolvedPath(const juce::File& file)
{
    std::error_code error;
    const std::filesystem::path path(file.getFullPathName().toStdString());
    auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}
} // namespace

juce::File VxWorkingFolderTarget::deletedFolderHolding(const juce::File& path)
{
    if (path == juce::File())
        return {};
    const auto temporary = resolvedPath(Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserTemporaryData));
    // Writes follow a link at the target itself, also one that points to nothing yet.
    const auto relative = resolvedPath(Util::VxFileReplacement::resolveLinks(path)).lexically_relative(temporary);
    // ".." leads out of the temporary folder, and "." is that folder itself; neither counts as
    // lying in it.
    if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".")
        return {};
    const juce::File folder(juce::String(temporary.string()));
    if (std::distance(relative.begin(), relative.end()) == 1)
        return folder;
    // With /t as temporary folder, /t/a.wav yields /t above, and /t/p/x/a.wav yields /t/p here.
    return folder.getChildFile(juce::String(relative.begin()->string()));
}

std::string VxWorkingFolderTarget::causeNaming(const juce::File& folder)
{
    return Resources::translateAndReplaceSingle(Resources::TextIdErrorCauseTemporaryProjectFolder,
                                                {"directory", folder.getFullPathName()})
        .toStdString();
}
} // namespace VX::FileHandling
