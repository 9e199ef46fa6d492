#pragma once

#include <juce_core/juce_core.h>

namespace VX::UI
{
// The file that a save chooser's answer names. A name the user typed is kept whole: "Album 1.5 final" must not
// become "Album 1" and so name another file.
class VxChosenFileName
{
public:
    VxChosenFileName() = delete;

    // The chosen file, with the extension (".quorvin", say) appended unless its name already ends in it.
    static juce::File withExtension(const juce::File& chosen, const juce::String& extension);
};
} // namespace VX::UI
