/*
 * Gives each key and each stored value of the older project document a shared constant, so that
 * code names them without repeating their text. The keys come first, grouped by the record they
 * stand in. The value identifiers follow, each beginning with the text of the setting it belongs
 * to. getEnumValues() leads from most of these values to a present enumeration number, and
 * EnumValues is bound to its table during static initialisation. The order matters there: the
 * identifiers are defined above that reference, because building the table copies them.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>

// The keys of the older single-document project format ("config.json") and the value identifiers its
// enumerated settings are stored as. Each identifier's text is the key exactly as the document writes it.
namespace VX::FileHandling::CompatId
{
// Keys

// Root record
inline const juce::Identifier ProjectVersion{"ProjectVersion"};
// The constant may be renamed freely, but the quoted text may not: a changed text no longer
// matches the key in documents already written.
inline const juce::Identifier ProjectMetadata{"ProjectMetadata"};
inline const juce::Identifier ProjectSettings{"ProjectSettings"};
inline const juce::Identifier ProjectSides{"ProjectSides"};

// Metadata record
inline const juce::Identifier ProjectMetadataId{"ProjectMetadataId"};
inline const juce::Identifier ProjectMetadataTitle{"ProjectMetadataTitle"};
inline const juce::Identifier ProjectMetadataSampleRate{"ProjectMetadataSampleRate"};

// Settings record
inline const juce::Identifier LayoutSettingsVirtualLathe{"LayoutSettingsVirtualLathe"};
// Its value is one of the two LayoutSettingsDisplayUnits... identifiers further down, which
// EnumValues turns into a VxDisplayUnits number.
inline const juce::Identifier LayoutSettingsDisplayUnits{"LayoutSettingsDisplayUnits"};
inline const juce::Identifier LayoutSettingsInputSensitivity{"LayoutSettingsInputSensitivity"};
// Stored as the DIN, NAB or Custom identifier below; EnumValues gives the VxVelocityCalibration
// number.
inline const juce::Identifier LayoutSettingsVelocityCalibration{"LayoutSettingsVelocityCalibration"};
inline const juce::Identifier LayoutSettingsPeakVelocity{"LayoutSettingsPeakVelocity"};
// Stored as one of four identifiers below, three disc sizes and Custom; EnumValues gives the
// VxRecordLayout number.
inline const juce::Identifier LayoutSettingsRecordLayout{"LayoutSettingsRecordLayout"};
inline const juce::Identifier LayoutSettingsLeadInStartDiameter{"LayoutSettingsLeadInStartDiameter"};
inline const juce::Identifier LayoutSettingsLeadInEndDiameter{"LayoutSettingsLeadInEndDiameter"};
inline const juce::Identifier LayoutSettingsAudioEndDiameter{"LayoutSettingsAudioEndDiameter"};
inline const juce::Identifier LayoutSettingsLockOutDiameter{"LayoutSettingsLockOutDiameter"};
// Stored as one of two identifiers below, whose endings 33 and 45 are part of a text and not a
// number to calculate with.
inline const juce::Identifier LayoutSettingsPlaybackSpeed{"LayoutSettingsPlaybackSpeed"};
// Its three value identifiers have no number in EnumValues, so this setting cannot be read through
// the table as the other enumerated layout settings can.
inline const juce::Identifier LayoutSettingsPitchControl{"LayoutSettingsPitchControl"};
inline const juce::Identifier LayoutSettingsDepthReduction{"LayoutSettingsDepthReduction"};
inline const juce::Identifier LayoutSettingsVMS80MinDepthReduction{"LayoutSettingsVMS80MinDepthReduction"};
inline const juce::Identifier LayoutSettingsAudioPitch{"LayoutSettingsAudioPitch"};
inline const juce::Identifier LayoutSettingsBasicWidth{"LayoutSettingsBasicWidth"};
// This text is also the beginning of three longer keys, those ending in UseLeadIn, UseMarkers and
// UseLeadOut, so a key has to be compared whole and never by its beginning.
inline const juce::Identifier LayoutSettingsSecondWidth{"LayoutSettingsSecondWidth"};
inline const juce::Identifier LayoutSettingsLand{"LayoutSettingsLand"};
inline const juce::Identifier LayoutSettingsSafetyGroove{"LayoutSettingsSafetyGroove"};
inline const juce::Identifier LayoutSettingsLeadInPitch{"LayoutSettingsLeadInPitch"};
inline const juce::Identifier LayoutSettingsSecondWidthUseLeadIn{"LayoutSettingsSecondWidthUseLeadIn"};
inline const juce::Identifier LayoutSettingsMarkerPitch{"LayoutSettingsMarkerPitch"};
inline const juce::Identifier LayoutSettingsMarkerDuration{"LayoutSettingsMarkerDuration"};
inline const juce::Identifier LayoutSettingsSecondWidthUseMarkers{"LayoutSettingsSecondWidthUseMarkers"};
inline const juce::Identifier LayoutSettingsLeadOutPitch{"LayoutSettingsLeadOutPitch"};
inline const juce::Identifier LayoutSettingsSecondWidthUseLeadOut{"LayoutSettingsSecondWidthUseLeadOut"};
inline const juce::Identifier AnalysisSettingsGrooveWidthWarningLimit{"AnalysisSettingsGrooveWidthWarningLimit"};
inline const juce::Identifier AnalysisSettingsGrooveDepthWarningLimit{"AnalysisSettingsGrooveDepthWarningLimit"};
inline const juce::Identifier AnalysisSettingsLandWidthWarningLimit{"AnalysisSettingsLandWidthWarningLimit"};
inline const juce::Identifier AnalysisSettingsNeedleVelocityWarningLimit{"AnalysisSettingsNeedleVelocityWarningLimit"};
// Stored as the Timestamp or Relevance identifier below; EnumValues gives the VxIssueSorting
// number.
inline const juce::Identifier AnalysisSettingsIssueSorting{"AnalysisSettingsIssueSorting"};
// Stored as one of three identifiers below; EnumValues gives the VxIssueFilter number. The class
// filter is a separate setting with values of its own.
inline const juce::Identifier AnalysisSettingsIssueLevelFilter{"AnalysisSettingsIssueLevelFilter"};
inline const juce::Identifier AnalysisSettingsIssueClassFilter{"AnalysisSettingsIssueClassFilter"};

// Side record
inline const juce::Identifier SideMetadata{"SideMetadata"};
inline const juce::Identifier SideSettings{"SideSettings"};
inline const juce::Identifier SideTracks{"SideTracks"};
inline const juce::Identifier SideIssues{"SideIssues"};

// Side metadata record
inline const juce::Identifier SideMetadataAudioSampleCount{"SideMetadataAudioSampleCount"};
inline const juce::Identifier SideMetadataUsedDiscCapacity{"SideMetadataUsedDiscCapacity"};

// Side settings record
inline const juce::Identifier SideSettingsEnabled{"SideSettingsEnabled"};
// The record's name is part of the key, which keeps the gain of a side apart from
// MarkerSettingsGain.
inline const juce::Identifier SideSettingsGain{"SideSettingsGain"};

// Track record
inline const juce::Identifier TrackMasterFileId{"TrackMasterFileId"};
inline const juce::Identifier TrackSampleCount{"TrackSampleCount"};
inline const juce::Identifier TrackMarkers{"TrackMarkers"};

// Marker record
inline const juce::Identifier MarkerTitle{"MarkerTitle"};
inline const juce::Identifier MarkerStartSample{"MarkerStartSample"};
inline const juce::Identifier MarkerSampleCount{"MarkerSampleCount"};
inline const juce::Identifier MarkerSettings{"MarkerSettings"};

// Marker settings record
inline const juce::Identifier MarkerSettingsEnabled{"MarkerSettingsEnabled"};
inline const juce::Identifier MarkerSettingsGain{"MarkerSettingsGain"};

// Value identifiers of enumerated settings
inline const juce::Identifier LayoutSettingsDisplayUnitsMetric{"LayoutSettingsDisplayUnitsMetric"};
inline const juce::Identifier LayoutSettingsDisplayUnitsImperial{"LayoutSettingsDisplayUnitsImperial"};
inline const juce::Identifier LayoutSettingsVelocityCalibrationDIN{"LayoutSettingsVelocityCalibrationDIN"};
inline const juce::Identifier LayoutSettingsVelocityCalibrationNAB{"LayoutSettingsVelocityCalibrationNAB"};
// Two settings have a Custom value. The setting's name in front keeps this one distinct from
// LayoutSettingsRecordLayoutCustom in the shared table, where they lead to different enumerations.
inline const juce::Identifier LayoutSettingsVelocityCalibrationCustom{"LayoutSettingsVelocityCalibrationCustom"};
inline const juce::Identifier LayoutSettingsRecordLayoutTwelveInch{"LayoutSettingsRecordLayoutTwelveInch"};
inline const juce::Identifier LayoutSettingsRecordLayoutTenInch{"LayoutSettingsRecordLayoutTenInch"};
inline const juce::Identifier LayoutSettingsRecordLayoutSevenInch{"LayoutSettingsRecordLayoutSevenInch"};
inline const juce::Identifier LayoutSettingsRecordLayoutCustom{"LayoutSettingsRecordLayoutCustom"};
// A lookup gives the number of VxPlaybackSpeed::ThirtyThree, which is the enumerator's position or
// assigned value and need not be 33.
inline const juce::Identifier LayoutSettingsPlaybackSpeed33{"LayoutSettingsPlaybackSpeed33"};
inline const juce::Identifier LayoutSettingsPlaybackSpeed45{"LayoutSettingsPlaybackSpeed45"};
inline const juce::Identifier AnalysisSettingsIssueSortingTimestamp{"AnalysisSettingsIssueSortingTimestamp"};
inline const juce::Identifier AnalysisSettingsIssueSortingRelevance{"AnalysisSettingsIssueSortingRelevance"};
inline const juce::Identifier AnalysisSettingsIssueLevelFilterWarningsAndErrors{"AnalysisSettingsIssueLevelFilterWarningsAndErrors"};
inline const juce::Identifier AnalysisSettingsIssueLevelFilterWarningsOnly{"AnalysisSettingsIssueLevelFilterWarningsOnly"};
inline const juce::Identifier AnalysisSettingsIssueLevelFilterErrorsOnly{"AnalysisSettingsIssueLevelFilterErrorsOnly"};
// The six identifiers from here on have no entry in getEnumValues(): looking one up finds nothing,
// so code that reads them has to compare the identifiers themselves.
inline const juce::Identifier LayoutSettingsPitchControlFixedPitch{"LayoutSettingsPitchControlFixedPitch"};
inline const juce::Identifier LayoutSettingsPitchControlVMS80{"LayoutSettingsPitchControlVMS80"};
inline const juce::Identifier LayoutSettingsPitchControlVarioGroove{"LayoutSettingsPitchControlVarioGroove"};
inline const juce::Identifier AnalysisSettingsIssueClassFilterGeometryAndVelocity{"AnalysisSettingsIssueClassFilterGeometryAndVelocity"};
inline const juce::Identifier AnalysisSettingsIssueClassFilterGeometryOnly{"AnalysisSettingsIssueClassFilterGeometryOnly"};
inline const juce::Identifier AnalysisSettingsIssueClassFilterVelocityOnly{"AnalysisSettingsIssueClassFilterVelocityOnly"};

// The current enumeration number of each value identifier that names one, for all enumerations in one
// table: a lookup does not know which enumeration it serves.
const std::map<juce::Identifier, std::int32_t>& getEnumValues();

// The table above, built once.
inline const std::map<juce::Identifier, std::int32_t>& EnumValues = getEnumValues();
} // namespace VX::FileHandling::CompatId
