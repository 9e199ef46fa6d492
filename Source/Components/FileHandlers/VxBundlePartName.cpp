#include "Components/FileHandlers/VxBundlePartName.h"

#include "Components/ProjectData/VxItemId.h"
#include "Components/ProjectHandling/VxLegacyJsonDocument.h"

#include <string>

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

namespace
{
juce::Identifier documentKeyOf(Data::ItemId id)
{
    return juce::Identifier(juce::String(std::string(Data::getEnumValueName(id))));
}
} // namespace

juce::String VxBundlePartName::ofMasterFile(const juce::String& sidesDocument, const juce::String& masterFile)
{
    const auto key = documentKeyOf;
    // The sides document comes from the bundle: JUCE's reader takes it only through the guard against deep
    // nesting and numbers it cannot read safely.
    const auto document = ProjectHandling::VxLegacyJsonDocument::parse(sidesDocument);
    juce::StringArray tracks;
    if (const auto* sides = document.getProperty("sides", {}).getArray())
        for (const auto& side : *sides)
        {
            const auto label = side.getProperty("metadata", {}).getProperty(key(Data::ItemId::SideLabel), {});
            if (const auto* sideTracks = side.getProperty("tracks", {}).getArray())
                for (const auto& track : *sideTracks)
                    if (track.getProperty(key(Data::ItemId::MasterFile), {}).toString() == masterFile)
                        tracks.add(ofTrack(label.toString(), track.getProperty(key(Data::ItemId::TrackTitle), {})));
        }
    return tracks.joinIntoString("; ");
}
} // namespace VX::FileHandling
