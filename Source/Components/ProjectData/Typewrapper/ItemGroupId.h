/*
 * Numbers the item groups and gives each number its text. The ids run from 0 to 31 without a gap
 * and the table lists its 32 texts in the same order, so an id's number is its index: SideMetadata
 * is 13 and finds the text at index 13. Order and numbering therefore have to change together in
 * both places.
 */
#pragma once

#include "Util/NameTable.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace VX::Data
{
// The item group of each data class; the names appear in logs and notification texts.
enum class ItemGroupId : std::int32_t
{
    Unknown = 0,
    NotSet = 1,
    // The group that the sub class begin marker passes as the base of each effect kind.
    AudioEffectsBase = 2,
    AudioEffectsContainer = 3,
    AudioEffectDCBlocker = 4,
    AudioEffectElliptic = 5,
    AudioEffectGain = 6,
    AudioEffectHighPass = 7,
    AudioEffectLowPass = 8,
    AudioEffectHighShelf = 9,
    AudioEffectLowShelf = 10,
    ProjectData = 11,
    SideData = 12,
    SideMetadata = 13,
    ProjectSettings = 14,
    LayoutSettings = 15,
    TrackData = 16,
    ApplicationSettings = 17,
    ApplicationGeneralSettings = 18,
    ApplicationDataSettings = 19,
    ApplicationExportPreviewSettings = 20,
    ApplicationExportLatheMasterSettings = 21,
    ApplicationExportIssueSettings = 22,
    ProjectMetadata = 23,
    ProjectAnalysisSettings = 24,
    ProjectDebugSettings = 25,
    ProjectGrooveSettings = 26,
    ProjectLatheSettings = 27,
    ProjectPitchControlSettings = 28,
    ProjectPreviewSettings = 29,
    ProjectRecordSettings = 30,
    // A further group would take 32, with its text added at the end of the table and the array
    // size raised to 33.
    ProjectAnalysisIssue = 31,
};

namespace detail
{
// With the size written out, a text too many does not compile, but one too few does: the last
// element is then an empty view, and the names after the gap each move to the id before their own.
inline constexpr std::array<std::string_view, 32> ItemGroupIdNames{
    "Unknown",
    "NotSet",
    "AudioEffectsBase",
    "AudioEffectsContainer",
    "AudioEffectDCBlocker",
    "AudioEffectElliptic",
    "AudioEffectGain",
    "AudioEffectHighPass",
    "AudioEffectLowPass",
    "AudioEffectHighShelf",
    "AudioEffectLowShelf",
    "ProjectData",
    "SideData",
    "SideMetadata",
    "ProjectSettings",
    "LayoutSettings",
    "TrackData",
    "ApplicationSettings",
    "ApplicationGeneralSettings",
    "ApplicationDataSettings",
    "ApplicationExportPreviewSettings",
    "ApplicationExportLatheMasterSettings",
    "ApplicationExportIssueSettings",
    "ProjectMetadata",
    "ProjectAnalysisSettings",
    "ProjectDebugSettings",
    "ProjectGrooveSettings",
    "ProjectLatheSettings",
    "ProjectPitchControlSettings",
    "ProjectPreviewSettings",
    "ProjectRecordSettings",
    "ProjectAnalysisIssue",
};
} // namespace detail

// The name of a group id; the empty text outside the table.
inline std::string_view getEnumValueName(ItemGroupId id)
{
    return Ostrel::Lib::Util::nameFromTable(detail::ItemGroupIdNames, id);
}
} // namespace VX::Data
