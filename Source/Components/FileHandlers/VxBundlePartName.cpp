/*
 * Words the names that messages use: a part is put in brackets behind its bundle's path, and a
 * master file is named by the tracks that play it.
 */
#include "Components/FileHandlers/VxBundlePartName.h"

namespace VX::FileHandling
{
juce::String VxBundlePartName::of(const juce::File& bundle, const juce::String& part)
{
    // A default-constructed file stands for no bundle.
    if (bundle == juce::File())
        return part;
    return bundle.getFullPathName() + " (" + part + ")";
}

juce::String VxBundlePartName::ofTrack(const juce::String& sideLabel, const juce::String& title)
{
    return "side " + sideLabel + ", track \"" + title + "\"";
}

juce::String VxBundlePartName::ofMasterFile(const Data::VxSideList& sides, const juce::String& masterFile)
{
    // A master that several tracks share names each of them, in side order.
    juce::StringArray tracks;
    for (const auto& side : sides)
        for (const auto& track : side.getTracks())
            if (track.getMasterFilePath() == masterFile)
                tracks.add(ofTrack(side.getLabel(), track.getTitle()));
    return tracks.joinIntoString("; ");
}
} // namespace VX::FileHandling
