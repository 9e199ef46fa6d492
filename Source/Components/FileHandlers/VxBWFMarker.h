#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// One marker of a WAV or BWF file: the span of a track to be, or of a track to be marked.
struct VxBWFMarker
{
    juce::String title;
    int startSample = 0;
    int sampleCount = 0;
};

// The values of one analysis issue that its marker shows.
struct VxBWFIssueMarker
{
    Data::VxAnalysisParameter parameter = Data::VxAnalysisParameter::Width;
    Data::VxIssueLevel level = Data::VxIssueLevel::Undefined;
    int startSample = 0;
    int stopSample = 0;     // the last sample of the issue, included
    double peakValue = 0.0; // millimetres for width, depth and land, cm/s for velocity
};
} // namespace VX::FileHandling
