#pragma once

#include "Components/ProjectData/VxProjectData.h"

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
    // The tracks of the sides that play the master file, as ofTrack names them and separated by "; "; empty when
    // no track plays it.
    static juce::String ofMasterFile(const Data::VxSideList& sides, const juce::String& masterFile);
};
} // namespace VX::FileHandling
