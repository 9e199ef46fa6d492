#pragma once

#include "Components/FileHandlers/VxBWFMarker.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace VX::FileHandling
{
// Translates between the tracks and issues of a record side and the cue points, labels and regions of
// a WAV or BWF file, in the metadata keys of the audio-format library. No state.
class VxBWFMetadataHandler
{
public:
    VxBWFMetadataHandler() = delete;

    // A labelled cue point at the start of every track; the tracks lie back to back from sample 0 in
    // the given order, so only their titles and sample counts are used.
    static juce::StringPairArray createTrackMarkers(const juce::Array<VxBWFMarker>& tracks);

    // The track markers, then a cue point, label and region per issue, in the order given (the side's
    // issues: velocity, width, depth, land, each by time). Lengths in micrometres when metric, else mils.
    static juce::StringPairArray createTrackAndIssueMarkers(const juce::Array<VxBWFMarker>& tracks,
                                                            const std::vector<VxBWFIssueMarker>& issues, bool metric);

    // The tracks that the cue markers of an imported file of the given length divide it into, in position
    // order, the first from sample 0 and the last to the end; empty when the file has no usable marker.
    static juce::Array<VxBWFMarker> findTrackMarkers(const juce::StringPairArray& metadata, int length);
};
} // namespace VX::FileHandling
