#pragma once

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// Writes a finished report. The text goes to a hidden file beside the target first, which then replaces
// the target as a whole, so that a failed write leaves any old file as it was.
class VxReportFile
{
public:
    VxReportFile() = delete;

    // Raises FileOpen (53) when the file cannot be opened and FileWrite (54) when writing, flushing or
    // replacing fails, or the file on disk is not complete; both carry the target's full path and the cause.
    static void replaceWithText(const juce::File& file, const juce::String& text);
};
} // namespace VX::FileHandling
