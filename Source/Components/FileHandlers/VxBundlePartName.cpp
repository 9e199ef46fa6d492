#include "Components/FileHandlers/VxBundlePartName.h"

namespace VX::FileHandling
{
juce::String VxBundlePartName::of(const juce::File& bundle, const juce::String& part)
{
    if (bundle == juce::File())
        return part;
    return bundle.getFullPathName() + " (" + part + ")";
}

juce::String VxBundlePartName::ofTrack(const juce::String& sideLabel, const juce::String& title)
{
    return "side " + sideLabel + ", track \"" + title + "\"";
}
} // namespace VX::FileHandling
