/*
 * Appends the extension to the whole name instead of replacing one: "Mix 2.1" becomes "Mix
 * 2.1.quorvin".
 */
#include "UserInterface/Common/VxChosenFileName.h"

namespace VX::UI
{
juce::File VxChosenFileName::withExtension(const juce::File& chosen, const juce::String& extension)
{
    if (chosen.hasFileExtension(extension))
        return chosen;
    return chosen.getSiblingFile(chosen.getFileName() + extension);
}
} // namespace VX::UI
