/*
 * Accepts a name only if its text is a plain file name and the file it names resolves to a place
 * directly in the folder.
 */
#include "Components/FileHandlers/VxWorkingFolderFileName.h"

#include <filesystem>
#include <system_error>

namespace VX::FileHandling
{
bool VxWorkingFolderFileName::isPlainFileName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsChar('/') && !name.containsChar('\\')
           && !juce::File::isAbsolutePath(name) && !name.containsChar('\0');
}

bool VxWorkingFolderFileName::staysInItsFolder(const juce::File& file)
{
    std::error_code error;
    // canonical() fails for a missing file, which is thereby refused.
    const auto resolved = std::filesystem::canonical(file.getFullPathName().toStdString(), error);
    if (error)
        return false;
    // The folder is resolved too, so one reached through a link still matches its files.
    const auto folder = std::filesystem::canonical(file.getParentDirectory().getFullPathName().toStdString(), error);
    return !error && resolved.parent_path() == folder;
}

bool VxWorkingFolderFileName::namesFileInFolder(const juce::String& name, const juce::File& folder)
{
    return isPlainFileName(name) && staysInItsFolder(folder.getChildFile(name));
}
} // namespace VX::FileHandling
