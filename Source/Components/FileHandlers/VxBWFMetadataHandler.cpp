/*
 * Converts between lists of tracks and issues and the flat text pairs in which the audio library
 * keeps a file's cue points, labels and regions. When writing, the issue markers build on the
 * track markers, and both go through the same helpers for cue points and labels. When reading, the
 * pairs are first indexed and then joined by cue identifier into markers. These are sorted,
 * filtered and closed up into tracks without gaps. Nothing is kept between calls.
 */
#include "Components/FileHandlers/VxBWFMetadataHandler.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Resources/VxTextIds.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace VX::FileHandling
{
namespace
{
using Data::VxAnalysisParameter;
using Data::VxIssueLevel;

// The cue chunk names the chunk its points lie in by its four characters read as a little-endian number.
const juce::String dataChunkId = juce::String(static_cast<juce::int64>(juce::ByteOrder::littleEndianInt("data")));
// This is 0x206E6772 in decimal: the four characters read as a little-endian number, like the data
// chunk's identifier above.
const juce::String regionPurpose = "544106354"; // "rgn "
// In samples. With a length of 1000, a marker at 899 still starts a track and one at 900 is
// dropped.
constexpr int endMargin = 100;

// The index stands inside the name and counts from 0: "Cue", 3 and "Offset" give "Cue3Offset".
juce::String key(const char* prefix, int index, const char* suffix)
{
    return juce::String(prefix) + juce::String(index) + suffix;
}

// The values of a file's metadata by key, found as the metadata finds them (ignoring case) but without a search
// of all keys per look-up: a file of a few hundred bytes may declare tens of thousands of cue points.
class MetadataIndex
{
public:
    // Of keys that differ only in case the first is kept, because emplace leaves an existing entry
    // alone.
    explicit MetadataIndex(const juce::StringPairArray& metadata)
    {
        const auto& keys = metadata.getAllKeys();
        const auto& values = metadata.getAllValues();
        for (int index = 0; index < keys.size(); ++index)
            m_values.emplace(keys[index].toLowerCase(), values[index]);
    }

    juce::String getValue(const juce::String& key, const juce::String& fallback) const
    {
        // The map holds lower-case keys only, so the key asked for must be lowered too.
        const auto found = m_values.find(key.toLowerCase());
        return found != m_values.end() ? found->second : fallback;
    }

    int size() const { return static_cast<int>(m_values.size()); }

private:
    std::map<juce::String, juce::String> m_values;
};

// The fallback applies only to a missing key; a value that is present but is no number reads as 0.
int intValue(const MetadataIndex& metadata, const juce::String& name, const char* fallback)
{
    return metadata.getValue(name, fallback).getIntValue();
}

// A count read from a file; no more entries can exist than the set holds keys, whatever the file claims.
int entryCount(const MetadataIndex& metadata, const char* name)
{
    // A claim of 50000 entries in a set of 20 keys gives 20 passes, and the indices without keys
    // read as -1 and are ignored. A negative count passes through and the callers' loops do not
    // run.
    return std::min(intValue(metadata, name, "0"), metadata.size());
}

// Order and Offset both carry the sample position, and the two start values stay 0 because the
// position counts from the beginning of the data chunk.
void setCuePoint(juce::StringPairArray& metadata, int index, int identifier, int offset)
{
    metadata.set(key("Cue", index, "Identifier"), juce::String(identifier));
    metadata.set(key("Cue", index, "Order"), juce::String(offset));
    metadata.set(key("Cue", index, "ChunkID"), dataChunkId);
    metadata.set(key("Cue", index, "ChunkStart"), "0");
    metadata.set(key("Cue", index, "BlockStart"), "0");
    metadata.set(key("Cue", index, "Offset"), juce::String(offset));
}

// A label belongs to its cue point through the identifier; the index only numbers the label
// entries.
void setLabel(juce::StringPairArray& metadata, int index, int identifier, const juce::String& text)
{
    metadata.set(key("CueLabel", index, "Identifier"), juce::String(identifier));
    metadata.set(key("CueLabel", index, "Text"), text);
}

void logMarker(const char* what, const VxBWFMarker& marker)
{
    StringConcatCustom text;
    text.appendCString(what);
    text.appendJuceString(marker.title);
    text.appendCString(" StartSample: ");
    text.appendInt(marker.startSample);
    text.appendCString(" SampleCount: ");
    text.appendInt(marker.sampleCount);
    logMessage(LogLevelInfo, VxLogCategory::FileHandling, text);
}

// Applies a filter step; answers whether any marker is left.
template <typename Predicate>
bool removeMarkers(std::vector<VxBWFMarker>& markers, Predicate remove)
{
    // remove_if keeps the order of the markers that stay, so a sorted list is still sorted after
    // each filter.
    markers.erase(std::remove_if(markers.begin(), markers.end(), remove), markers.end());
    return !markers.empty();
}

std::vector<VxBWFMarker> cuePointsByIdentifier(const MetadataIndex& metadata)
{
    // The first cue point of an identifier wins, while a later label or region for it overwrites
    // an earlier one.
    std::map<int, VxBWFMarker> byIdentifier;
    const int cuePoints = entryCount(metadata, "NumCuePoints");
    for (int i = 0; i < cuePoints; ++i)
    {
        const int identifier = intValue(metadata, key("Cue", i, "Identifier"), "-1");
        const int offset = intValue(metadata, key("Cue", i, "Offset"), "-1");
        // A missing identifier or offset reads as -1 and drops the point. Until a label or region
        // is found, the title is empty and the count 0.
        if (identifier >= 0 && offset >= 0)
            byIdentifier.emplace(identifier, VxBWFMarker{{}, offset, 0});
    }

    const int labels = entryCount(metadata, "NumCueLabels");
    for (int j = 0; j < labels; ++j)
    {
        const auto found = byIdentifier.find(intValue(metadata, key("CueLabel", j, "Identifier"), "-1"));
        if (found != byIdentifier.end())
            found->second.title = metadata.getValue(key("CueLabel", j, "Text"), {});
    }

    const int regions = entryCount(metadata, "NumCueRegions");
    for (int k = 0; k < regions; ++k)
    {
        const auto found = byIdentifier.find(intValue(metadata, key("CueRegion", k, "Identifier"), "-1"));
        // A region without a length leaves -1 here. As that is not above 0, the marker later
        // counts as a plain cue point and not as a span.
        if (found != byIdentifier.end())
            found->second.sampleCount = intValue(metadata, key("CueRegion", k, "SampleLength"), "-1");
    }

    // The markers leave in ascending order of identifier, not of position; findTrackMarkers sorts
    // them.
    std::vector<VxBWFMarker> markers;
    for (const auto& [identifier, marker] : byIdentifier)
    {
        logMarker("Found BWF Marker: Title: ", marker);
        markers.push_back(marker);
    }
    return markers;
}

const char* parameterText(VxAnalysisParameter parameter)
{
    switch (parameter)
    {
        case VxAnalysisParameter::Width: return "Width < ";
        case VxAnalysisParameter::Depth: return "Depth > ";
        case VxAnalysisParameter::Land: return "Land < ";
        case VxAnalysisParameter::Velocity: return "Velocity >";
    }
    return "Unknown";
}

juce::String withOneDecimal(double value)
{
    // snprintf cuts a longer number to fit and still terminates the text.
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// A width of 0.05 mm at any level but Error reads "Warning: Width < 50.0" and the micrometre unit
// when metric, else "Warning: Width < 2.0 mil", as 0.05 / 0.0254 is 1.97.
juce::String createIssueLabel(const VxBWFIssueMarker& issue, bool metric)
{
    const bool isVelocity = issue.parameter == VxAnalysisParameter::Velocity;
    const bool isLength = issue.parameter == VxAnalysisParameter::Width || issue.parameter == VxAnalysisParameter::Depth
                          || issue.parameter == VxAnalysisParameter::Land;
    // Velocity keeps its cm/s in both unit systems; only the three lengths are converted, from
    // millimetres, with 0.0254 mm to a mil.
    double value = issue.peakValue;
    if (isLength)
        value = metric ? value * 1000.0 : value / 0.0254;
    juce::String unit = " cm/s";
    if (!isVelocity)
        unit = metric ? " " + Util::VxStringConverter::getUTF8Character(Util::VxUTF8Character::Micrometre) : " mil";
    const char* prefix = issue.level == VxIssueLevel::Error ? "Error: " : "Warning: ";
    return prefix + juce::String(parameterText(issue.parameter)) + withOneDecimal(value) + unit;
}
} // namespace

juce::StringPairArray VxBWFMetadataHandler::createTrackMarkers(const juce::Array<VxBWFMarker>& tracks)
{
    juce::StringPairArray metadata(true);
    // Tracks of 1000 and 2000 samples get cue points at 0 and 1000, with the identifiers 1 and 2.
    int offset = 0;
    for (int t = 0; t < tracks.size(); ++t)
    {
        setCuePoint(metadata, t, t + 1, offset);
        setLabel(metadata, t, t + 1, tracks[t].title);
        offset += tracks[t].sampleCount;
    }
    metadata.set("NumCuePoints", juce::String(tracks.size()));
    metadata.set("NumCueLabels", juce::String(tracks.size()));
    return metadata;
}

juce::StringPairArray VxBWFMetadataHandler::createTrackAndIssueMarkers(const juce::Array<VxBWFMarker>& tracks,
                                                                       const std::vector<VxBWFIssueMarker>& issues,
                                                                       bool metric)
{
    auto metadata = createTrackMarkers(tracks);
    // Issue cue points continue after those of the tracks: with two tracks the first issue has cue
    // index 2 and identifier 3. Its region has index 0, since tracks have no regions.
    const int trackCuePoints = metadata.getValue("NumCuePoints", "0").getIntValue();
    for (int j = 0; j < static_cast<int>(issues.size()); ++j)
    {
        const auto& issue = issues[static_cast<size_t>(j)];
        const int cue = trackCuePoints + j;
        const int identifier = cue + 1;
        const auto label = createIssueLabel(issue, metric);
        setCuePoint(metadata, cue, identifier, issue.startSample);
        metadata.set(key("CueRegion", j, "Identifier"), juce::String(identifier));
        // The stop sample is included, so 100 to 199 gives 100. An issue of one sample still gets
        // length 1, by which findTrackMarkers tells it from a track start.
        metadata.set(key("CueRegion", j, "SampleLength"), juce::String(issue.stopSample - issue.startSample + 1));
        metadata.set(key("CueRegion", j, "Purpose"), regionPurpose);
        metadata.set(key("CueRegion", j, "Text"), label);
        setLabel(metadata, cue, identifier, label);
    }
    const int issueCount = static_cast<int>(issues.size());
    metadata.set("NumCueRegions", juce::String(issueCount));
    // These replace the counts that createTrackMarkers set; with the old ones a reader would stop
    // before the issues.
    metadata.set("NumCuePoints", juce::String(trackCuePoints + issueCount));
    metadata.set("NumCueLabels", juce::String(trackCuePoints + issueCount));
    return metadata;
}

juce::Array<VxBWFMarker> VxBWFMetadataHandler::findTrackMarkers(const juce::StringPairArray& metadata, int length)
{
    auto markers = cuePointsByIdentifier(MetadataIndex(metadata));
    if (markers.empty())
        return {};
    // Of markers at one position the one with the lowest identifier stays first, and is the one
    // kept when duplicates are removed below.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto& a, const auto& b) { return a.startSample < b.startSample; });

    // The title filter runs only for files whose originator contains "Logic"; in others such a
    // marker stays a track start.
    if (metadata.getValue("bwav originator", {}).contains("Logic")
        && !removeMarkers(markers, [](const auto& marker) { return marker.title.startsWith("Tempo:"); }))
        return {};
    // Regions mark spans, not places to split.
    if (!removeMarkers(markers, [](const auto& marker) { return marker.sampleCount > 0; }))
        return {};
    // The subtraction is done in 64 bits so that it cannot overflow. A length of 100 or less drops
    // every marker, as no start is negative.
    const auto tooCloseToTheEnd = [length](const auto& marker) {
        return static_cast<juce::int64>(marker.startSample) >= static_cast<juce::int64>(length) - endMargin;
    };
    if (!removeMarkers(markers, tooCloseToTheEnd))
        return {};
    // unique compares neighbours only and so relies on the sorting above. Two markers at one
    // position would otherwise give a track of no samples.
    markers.erase(std::unique(markers.begin(), markers.end(),
                              [](const auto& a, const auto& b) { return a.startSample == b.startSample; }),
                  markers.end());

    // The list cannot be empty here: the last filter left a marker, and unique keeps one of each
    // position.
    if (markers.front().startSample > 0)
        markers.insert(markers.begin(),
                       VxBWFMarker{Resources::translateText(Resources::TextIdMainMarkerHandlingDefault), 0, 0});
    // Each track ends where the next starts. Starts at 0, 5000 and 9000 in a file of 20000 samples
    // give 5000, 4000 and 11000. This overwrites what the region join left in the count.
    for (size_t i = 0; i < markers.size(); ++i)
    {
        const int end = i + 1 < markers.size() ? markers[i + 1].startSample : length;
        markers[i].sampleCount = end - markers[i].startSample;
    }

    juce::Array<VxBWFMarker> tracks;
    for (const auto& marker : markers)
    {
        logMarker("Adding Track from BWF Marker: Title: ", marker);
        tracks.add(marker);
    }
    return tracks;
}
} // namespace VX::FileHandling
