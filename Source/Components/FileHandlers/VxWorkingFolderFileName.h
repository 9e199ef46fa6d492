#pragma once

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// File names read from project documents a user may have been sent: only a plain name of the folder the
// document belongs to is taken, never a path that leads elsewhere.
class VxWorkingFolderFileName
{
public:
    // Not empty, not "." or "..", no separator, not absolute, no NUL character.
    static bool isPlainFileName(const juce::String& name);

    // The file exists and, followed through symbolic links, lies directly in the folder it was named in.
    static bool staysInItsFolder(const juce::File& file);

    // Both checks for a name resolved in the folder.
    static bool namesFileInFolder(const juce::String& name, const juce::File& folder);
};
} // namespace VX::FileHandling
