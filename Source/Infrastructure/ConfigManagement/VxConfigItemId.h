/*
 * Gives each built-in item the number that serves as its key in the registry and as the template
 * argument that selects its type.
 */
#pragma once

#include <cstdint>

namespace VX::Config
{
// The ids of the built-in configuration items: plain 32-bit integers.
namespace VxConfigItemId
{
// Numbers must stay distinct, because the registry refuses a second item under a taken id. The
// enum is unscoped, so an id converts to std::int32_t without a cast.
enum Id : std::int32_t
{
    MinFreeDiskSpace = 1,
    ProjectFileExtension = 2,
    PresetFileExtension = 3,
    ReservedFlag4 = 4,
    PlaybackRefreshRate = 5,
    MaxPresetCount = 6,
    MaxSideCount = 7,
    EffectGainRange = 8,
    QuitInProgress = 9,
    SaveProjectInBackground = 10,
    SupportedSampleRates = 11,
    DefaultInputSensitivity = 12,
    ProjectFileVersion = 13,
    ReservedCount14 = 14,
    GrooveFileVersion = 15,
    IssueClusterTimeUnit = 16,
    IssueClusterDistanceLand = 17,
    IssueClusterDistanceWidth = 18,
    IssueClusterDistanceDepth = 19,
    IssueClusterDistanceVelocity = 20,
    CrashLogUploadUrl = 21,
    UpdatePageUrl = 22,
    UnattendedMode = 23,
    ShowDebugErrorText = 24
};
} // namespace VxConfigItemId
} // namespace VX::Config
