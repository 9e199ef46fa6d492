#pragma once

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// How a message names a part of a project bundle: by the bundle the user chose, and within it by what the user
// knows, never by the working folder's copy.
class VxBundlePartName
{
public:
    // "/home/user/Night Drive.quorvin (data.json)"; the part alone when there is no bundle.
    static juce::String of(const juce::File& bundle, const juce::String& part);
    // "side A, track "Intro""
    static juce::String ofTrack(const juce::String& sideLabel, const juce::String& title);
    // The tracks whose master file the sides document (a project's "data.json") names so, as ofTrack names them
    // and separated by "; "; empty when the document names no such track or cannot be read.
    static juce::String ofMasterFile(const juce::String& sidesDocument, const juce::String& masterFile);
};
} // namespace VX::FileHandling
