#include "Components/ProjectHandling/VxLegacyProjectDataReader.h"

#include "Components/FileHandlers/VxWorkingFolderFileName.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Tracks/VxMasterFileReaders.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxLegacyJsonDocument.h"
#include "Components/ProjectHandling/VxProjectFileVersionHandler.h"
#include "Components/ProjectHandling/VxVersionInfo.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Utilities/VxUuid.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace VX::FileHandling
{
namespace
{
using ErrorHandling::ErrorCode;
using ProjectHandling::VxProjectFileVersion;
using LegacyVersionVerifier = ErrorHandling::VxConditionVerifier<ErrorCode::Project::FileVersionNotSupported>;

constexpr double legacyPeakVelocityDivisor = 1.4142135623730951;
constexpr int legacyProjectIdDigits = 32;

template <typename Value, typename = void>
struct LegacyDocumentKind
{
    using type = Value;
};
// Unit values are plain real numbers in the document.
template <typename Value>
struct LegacyDocumentKind<Value, std::enable_if_t<units::traits::is_unit_t<Value>::value>>
{
    using type = double;
};

template <typename Value>
typename LegacyDocumentKind<Value>::type legacyDocumentValueOf(const Value& value)
{
    if constexpr (units::traits::is_unit_t<Value>::value)
        return value.template to<double>();
    else
        return value;
}

// Earlier versions had other ranges: a value the item cannot read today takes the item's default, which the log
// names, and the project still opens. A length is read in the range of either units column, as a project file
// is, whatever units the user shows now.
template <typename Item>
void legacyStoreValue(Item& item, const typename Item::ValueType& value, const juce::Identifier& key)
{
    namespace Options = Ostrel::Typewrapper::NotificationOptions;
    namespace Origin = Ostrel::Typewrapper::ChangeOrigin;
    if (item.isReadableValue(value))
    {
        item.valueAccessor() = value;
        return;
    }
    item.set(item.getDefaultValue(), Options::None, Origin::Setter);
    StringConcatCustom text;
    text.appendCString("The older project's value of ");
    text.appendJuceString(key.toString());
    text.appendCString(" lies outside its range today; the item takes its default value.");
    logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
}

// Stores a member of the record into the item without notification, through the item's range or pool: an
// absent key and another kind of value leave the item as it was.
template <typename Item>
void legacyStore(const juce::var& record, const juce::Identifier& key, Item& item)
{
    using Value = typename Item::ValueType;
    auto documentValue = legacyDocumentValueOf(item.get());
    VxLegacyProjectDataReader::readProperty(record, key, documentValue);
    legacyStoreValue(item, Value(documentValue), key);
}

// The item's normal set: checked and notified.
template <typename Item>
void legacySet(Item& item, const typename Item::ValueType& value)
{
    item.set(value, Ostrel::Typewrapper::NotificationOptions::SendNotification,
             Ostrel::Typewrapper::ChangeOrigin::Setter);
}

juce::String legacyIdDigits(const juce::String& text)
{
    juce::String digits;
    for (auto characters = text.getCharPointer(); !characters.isEmpty() && digits.length() < legacyProjectIdDigits;
         ++characters)
        if (juce::CharacterFunctions::getHexDigitValue(*characters) >= 0)
            digits += *characters;
    return digits;
}

// Markers of all side records, each counted once; records of the wrong shape count nothing.
std::int64_t legacyMarkerTotal(const juce::var& sideRecords)
{
    std::int64_t total = 0;
    for (const auto& sideRecord : *sideRecords.getArray())
    {
        const auto tracks = sideRecord.getProperty(CompatId::SideTracks, {});
        if (!tracks.isArray())
            continue;
        for (const auto& trackRecord : *tracks.getArray())
        {
            const auto markers = trackRecord.getProperty(CompatId::TrackMarkers, {});
            if (markers.isArray())
                total += markers.size();
        }
    }
    return total;
}

// A JSON object; arrays, which JUCE also holds as objects, are not.
bool isLegacyRecord(const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

// Records a failed shape check and raises it; answers the condition, so that callers stop also where the error
// handler does not throw.
bool legacyShapeHolds(VxLegacyProjectDataReader::ParsingVerifier& verifier, const VxSourceLocationInfo& location,
                      bool condition)
{
    if (verifier.check(location, condition))
        return true;
    verifier.raiseError();
    return false;
}

// Content the project cannot hold refuses the document with the corrupt-file error, which names the document and
// gives the reason; answers the condition, so that callers stop also where the error handler does not throw.
bool legacyContentHolds(const std::string& name, const VxSourceLocationInfo& location, bool condition,
                        const std::string& reason)
{
    if (condition)
        return true;
    ErrorHandling::VxConditionVerifier<ErrorCode::File::Corrupt> verifier(ErrorHandling::PreparedRecord{}, location,
                                                                         name);
    verifier.getErrorData()->getAdditionalText() = reason;
    if (!verifier.check(location, false))
        verifier.raiseError();
    return false;
}

std::string legacyTextTooLong(const juce::Identifier& key)
{
    return "the text of " + key.toString().toStdString() + " is longer than " + std::to_string(Data::MaximumTextBytes)
           + " bytes";
}

template <typename Effects>
void readLegacyGain(const juce::var& settingsRecord, const juce::Identifier& enabledKey,
                    const juce::Identifier& gainKey, const std::shared_ptr<Effects>& gain)
{
    legacyStore(settingsRecord, enabledKey, gain->getEffectEnabled());
    legacyStore(settingsRecord, gainKey, gain->getAudioGain());
}
} // namespace

juce::File VxLegacyProjectDataReader::readMasterFile(const juce::var& trackRecord, const juce::File& documentFile,
                                                     ParsingVerifier& verifier)
{
    juce::String name;
    readProperty(trackRecord, CompatId::TrackMasterFileId, name);
    const auto folder = documentFile.getParentDirectory();
    const bool inFolder =
        VxWorkingFolderFileName::namesFileInFolder(name, folder) && folder.getChildFile(name).existsAsFile();
    if (!verifier.check(VX_SOURCE_LOCATION(), inFolder))
    {
        verifier.raiseError();
        return {};
    }
    return folder.getChildFile(name);
}

VxLegacyProjectDataReader::VxLegacyProjectDataReader(const juce::File& legacyFile, juce::String nameInErrors)
    : m_file(legacyFile)
    , m_name_in_errors(nameInErrors.isEmpty() ? legacyFile.getFullPathName() : std::move(nameInErrors))
{
    const int version = ProjectHandling::VxProjectFileVersionHandler::getProjectFileVersion(m_file, m_name_in_errors);
    const bool older = version < ProjectHandling::VxVersionInfo::projectFileVersion;
    LegacyVersionVerifier(VX_SOURCE_LOCATION(), older, getPath());
    if (!older)
        return;
    m_document = ProjectHandling::VxLegacyJsonDocument::parse(ProjectHandling::VxLegacyJsonDocument::textOf(m_file));
    m_version = version;
    m_sample_rate = static_cast<double>(
        m_document.getProperty(CompatId::ProjectMetadata, {}).getProperty(CompatId::ProjectMetadataSampleRate, {}));
}

std::string VxLegacyProjectDataReader::getPath() const
{
    return m_name_in_errors.toStdString();
}

void VxLegacyProjectDataReader::parse(Data::VxProjectMetadata& metadata)
{
    ParsingVerifier verifier(ErrorHandling::PreparedRecord{}, VX_SOURCE_LOCATION(), getPath());
    const auto record = m_document.getProperty(CompatId::ProjectMetadata, {});
    if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), isLegacyRecord(record)))
        return;

    const auto idText = record.getProperty(CompatId::ProjectMetadataId, {}).toString();
    legacySet(metadata.m_project_id, Util::VxUuid(legacyIdDigits(idText)));
    const auto title = record.getProperty(CompatId::ProjectMetadataTitle, {}).toString().toStdString();
    if (!legacyContentHolds(getPath(), VX_SOURCE_LOCATION(), title.size() <= Data::MaximumTextBytes,
                            legacyTextTooLong(CompatId::ProjectMetadataTitle)))
        return;
    legacySet(metadata.m_project_title, title);
    // A project without tracks ignores an unsupported rate; the sides step refuses one for tracks.
    Lifecycle::setProjectSampleRate(m_sample_rate);
}

void VxLegacyProjectDataReader::parse(Data::VxProjectSettings& settings,
                                      Data::VxApplicationSettings& applicationSettings)
{
    ParsingVerifier verifier(ErrorHandling::PreparedRecord{}, VX_SOURCE_LOCATION(), getPath());
    const auto record = m_document.getProperty(CompatId::ProjectSettings, {});
    if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), isLegacyRecord(record)))
        return;

    const bool version101 = m_version == VxProjectFileVersion::ProjectFileVersion101;
    auto& lathe = settings.m_layout.m_lathe;
    auto& pitchControl = settings.m_layout.m_pitch_control;
    auto& recordSettings = settings.m_layout.m_record;
    auto& groove = settings.m_layout.m_groove;
    auto& analysis = settings.m_analysis;

    legacyStore(record, CompatId::LayoutSettingsDisplayUnits, applicationSettings.m_general.m_display_units);
    legacyStore(record, CompatId::LayoutSettingsInputSensitivity, lathe.m_input_sensitivity);
    if (version101)
        legacySet(lathe.m_velocity_calibration, Data::VxVelocityCalibration::Custom);
    else
        legacyStore(record, CompatId::LayoutSettingsVelocityCalibration, lathe.m_velocity_calibration);

    // The document holds the peak value; the item takes it divided by the square root of two, as one checked
    // value, and the item's own value is divided when the document has none.
    double peakVelocity = lathe.m_peak_velocity.get().to<double>();
    readProperty(record, CompatId::LayoutSettingsPeakVelocity, peakVelocity);
    legacyStoreValue(lathe.m_peak_velocity,
                     Util::Units::centimeters_per_second_t(peakVelocity / legacyPeakVelocityDivisor),
                     CompatId::LayoutSettingsPeakVelocity);

    legacyStore(record, CompatId::LayoutSettingsPlaybackSpeed, recordSettings.m_playback_speed);
    legacyStore(record, CompatId::LayoutSettingsRecordLayout, recordSettings.m_record_layout);
    legacyStore(record, CompatId::LayoutSettingsLeadInStartDiameter, recordSettings.m_lead_in_start_diameter);
    legacyStore(record, CompatId::LayoutSettingsLeadInEndDiameter, recordSettings.m_lead_in_end_diameter);
    legacyStore(record, CompatId::LayoutSettingsAudioEndDiameter, recordSettings.m_audio_end_diameter);
    legacyStore(record, CompatId::LayoutSettingsLockOutDiameter, recordSettings.m_lock_out_diameter);
    legacyStore(record,
                version101 ? CompatId::LayoutSettingsDepthReduction : CompatId::LayoutSettingsVMS80MinDepthReduction,
                pitchControl.m_min_depth_reduction);
    legacyStore(record, CompatId::LayoutSettingsBasicWidth, groove.m_basic_width);
    legacyStore(record, CompatId::LayoutSettingsSecondWidth, groove.m_second_width);
    legacyStore(record, CompatId::LayoutSettingsLand, pitchControl.m_min_land);
    legacyStore(record, CompatId::LayoutSettingsSafetyGroove, groove.m_safety_groove);
    legacyStore(record, CompatId::LayoutSettingsLeadInPitch, groove.m_lead_in_pitch);
    legacyStore(record, CompatId::LayoutSettingsSecondWidthUseLeadIn, groove.m_lead_in_second_width);
    legacyStore(record, CompatId::LayoutSettingsMarkerPitch, groove.m_marker_pitch);
    legacyStore(record, CompatId::LayoutSettingsMarkerDuration, groove.m_marker_time);
    legacyStore(record, CompatId::LayoutSettingsSecondWidthUseMarkers, groove.m_marker_second_width);
    legacyStore(record, CompatId::LayoutSettingsLeadOutPitch, groove.m_lead_out_pitch);
    legacyStore(record, CompatId::LayoutSettingsSecondWidthUseLeadOut, groove.m_lead_out_second_width);
    legacyStore(record, CompatId::AnalysisSettingsGrooveWidthWarningLimit, analysis.m_groove_width_warning_threshold);
    legacyStore(record, CompatId::AnalysisSettingsGrooveDepthWarningLimit, analysis.m_groove_depth_warning_threshold);
    legacyStore(record, CompatId::AnalysisSettingsLandWidthWarningLimit, analysis.m_land_width_warning_threshold);
    legacyStore(record, CompatId::AnalysisSettingsNeedleVelocityWarningLimit,
                analysis.m_stylus_velocity_warning_threshold);
    legacyStore(record, CompatId::AnalysisSettingsIssueLevelFilter, analysis.m_issue_level_filter);
    legacyStore(record, CompatId::AnalysisSettingsIssueSorting, analysis.m_issue_sorting);

    juce::Identifier pitchControlMode;
    readProperty(record, CompatId::LayoutSettingsPitchControl, pitchControlMode);
    legacySet(pitchControl.m_automation_enabled, pitchControlMode != CompatId::LayoutSettingsPitchControlFixedPitch);
    legacySet(lathe.m_lathe_model, Data::VxLatheModel::VMS80);
    legacySet(lathe.m_pitch_computer, Data::VxPitchComputer::VMS80);
}

void VxLegacyProjectDataReader::parse(Data::VxProjectData& projectData, ThreadPool::VxJobControlObject& job)
{
    ParsingVerifier verifier(ErrorHandling::PreparedRecord{}, VX_SOURCE_LOCATION(), getPath());
    const auto sideRecords = m_document.getProperty(CompatId::ProjectSides, {});
    if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), sideRecords.isArray()))
        return;

    // A side beyond the configured maximum is refused rather than merged into the last side.
    const int maximumSides = Data::VxProjectData::getMaximumSideCount();
    if (!legacyContentHolds(getPath(), VX_SOURCE_LOCATION(), sideRecords.size() <= maximumSides,
                            "the project has more sides than " + std::to_string(maximumSides)))
        return;

    SidesProgress progress;
    progress.m_marker_total = legacyMarkerTotal(sideRecords);
    // Each marker becomes a track; the count is refused before any is made.
    if (!legacyContentHolds(getPath(), VX_SOURCE_LOCATION(),
                            progress.m_marker_total <= Data::VxProjectData::MaximumTrackCount,
                            "a project holds at most " + std::to_string(Data::VxProjectData::MaximumTrackCount)
                                + " tracks"))
        return;
    projectData.resetSides();
    for (int index = 0; index < sideRecords.size(); ++index)
    {
        const auto& sideRecord = sideRecords[index];
        if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), isLegacyRecord(sideRecord)))
            return;
        auto& side = index == 0 ? projectData.getSideRef(0) : projectData.addSide();
        if (!readSide(sideRecord, side, verifier, job, progress))
            return;
    }
}

bool VxLegacyProjectDataReader::readSide(const juce::var& sideRecord, Data::VxSide& side, ParsingVerifier& verifier,
                                         ThreadPool::VxJobControlObject& job, SidesProgress& progress)
{
    const auto metadata = sideRecord.getProperty(CompatId::SideMetadata, {});
    if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), isLegacyRecord(metadata)))
        return false;
    legacyStore(metadata, CompatId::SideMetadataAudioSampleCount, side.getMetadata().m_audio_sample_count);
    legacyStore(metadata, CompatId::SideMetadataUsedDiscCapacity, side.getMetadata().m_used_capacity);

    const auto settings = sideRecord.getProperty(CompatId::SideSettings, {});
    if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), isLegacyRecord(settings)))
        return false;
    const auto side_gain_effect_ptr = side.getEffects().getEffect<Data::VxAudioEffectGain>();
    VX_ASSERT(side_gain_effect_ptr != nullptr);
    if (side_gain_effect_ptr != nullptr)
        readLegacyGain(settings, CompatId::SideSettingsEnabled, CompatId::SideSettingsGain, side_gain_effect_ptr);

    const auto tracks = sideRecord.getProperty(CompatId::SideTracks, {});
    if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), tracks.isArray()))
        return false;
    side.removeAllTracks();
    std::int64_t sideSampleTotal = 0;
    for (const auto& trackRecord : *tracks.getArray())
        if (!readLegacyTrack(trackRecord, side, sideSampleTotal, verifier, job, progress))
            return false;
    return true;
}

bool VxLegacyProjectDataReader::readLegacyTrack(const juce::var& trackRecord, Data::VxSide& side,
                                                std::int64_t& sideSampleTotal, ParsingVerifier& verifier,
                                                ThreadPool::VxJobControlObject& job, SidesProgress& progress)
{
    if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), isLegacyRecord(trackRecord)))
        return false;
    juce::String masterFileName;
    int masterSampleCount = 0;
    readProperty(trackRecord, CompatId::TrackMasterFileId, masterFileName);
    readProperty(trackRecord, CompatId::TrackSampleCount, masterSampleCount);
    const auto markers = trackRecord.getProperty(CompatId::TrackMarkers, {});
    if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), markers.isArray()))
        return false;

    Data::VxMasterFileReaders readers;
    for (const auto& marker : *markers.getArray())
    {
        if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), isLegacyRecord(marker)))
            return false;
        juce::String title;
        int startSample = 0;
        int sampleCount = 0;
        readProperty(marker, CompatId::MarkerTitle, title);
        readProperty(marker, CompatId::MarkerStartSample, startSample);
        readProperty(marker, CompatId::MarkerSampleCount, sampleCount);
        if (!legacyContentHolds(getPath(), VX_SOURCE_LOCATION(), title.getNumBytesAsUTF8() <= Data::MaximumTextBytes,
                                legacyTextTooLong(CompatId::MarkerTitle)))
            return false;

        if (readMasterFile(trackRecord, m_file, verifier) == juce::File())
            return false;
        if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), masterSampleCount > 0))
            return false;
        if (!markerStretchHolds(startSample, sampleCount, sideSampleTotal) || !adoptSampleRateForTracks())
            return false;
        sideSampleTotal += sampleCount;

        auto& track = side.addTrack(Data::VxTrack(masterFileName, title, startSample, sampleCount));
        track.readMasterFile(readers, m_name_in_errors);
        if (job.isCancelled())
        {
            raiseStopRequested();
            return false;
        }

        const auto settings = marker.getProperty(CompatId::MarkerSettings, {});
        if (!legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), isLegacyRecord(settings)))
            return false;
        const auto track_gain_effect_ptr = track.getEffects().getEffect<Data::VxAudioEffectGain>();
        VX_ASSERT(track_gain_effect_ptr != nullptr);
        if (track_gain_effect_ptr != nullptr)
            readLegacyGain(settings, CompatId::MarkerSettingsEnabled, CompatId::MarkerSettingsGain,
                           track_gain_effect_ptr);

        // Whole steps of 100 / total: the last marker reports less than 100, and more than 100 markers
        // report 0 throughout.
        job.setProgress(static_cast<int>(100 / progress.m_marker_total * progress.m_markers_read));
        ++progress.m_markers_read;
    }
    return true;
}

// A side's sample count is a 32-bit number: the markers of one side must fit it together. A marker of no length
// is a track of no length.
bool VxLegacyProjectDataReader::markerStretchHolds(int startSample, int sampleCount, std::int64_t sideSampleTotal) const
{
    const auto location = VX_SOURCE_LOCATION();
    return legacyContentHolds(getPath(), location, startSample >= 0,
                              "the value of \"MarkerStartSample\" is negative")
           && legacyContentHolds(getPath(), location, sampleCount >= 0,
                                 "the value of \"MarkerSampleCount\" is negative")
           && legacyContentHolds(getPath(), location,
                                 sideSampleTotal + sampleCount <= std::numeric_limits<int>::max(),
                                 "the values of \"MarkerSampleCount\" of a side add up to more samples than a side "
                                 "can hold");
}

// Tracks are processed at the project's rate: the one the document stored, and a supported one.
bool VxLegacyProjectDataReader::adoptSampleRateForTracks()
{
    if (m_sample_rate_adopted)
        return true;
    m_sample_rate_adopted = legacyContentHolds(
        getPath(), VX_SOURCE_LOCATION(), Lifecycle::setProjectSampleRate(m_sample_rate),
        "the value of \"ProjectMetadataSampleRate\" is no supported sample rate for the project's tracks");
    return m_sample_rate_adopted;
}

std::map<juce::String, std::int64_t> VxLegacyProjectDataReader::getFramesPlayedOfMasterFiles() const
{
    std::map<juce::String, std::int64_t> frames;
    const auto sideRecords = m_document.getProperty(CompatId::ProjectSides, {});
    if (!sideRecords.isArray())
        return frames;
    for (const auto& sideRecord : *sideRecords.getArray())
    {
        const auto tracks = sideRecord.getProperty(CompatId::SideTracks, {});
        for (int track = 0; tracks.isArray() && track < tracks.size(); ++track)
        {
            const auto& trackRecord = tracks[track];
            const auto markers = trackRecord.getProperty(CompatId::TrackMarkers, {});
            juce::String masterFileName;
            readProperty(trackRecord, CompatId::TrackMasterFileId, masterFileName);
            for (int marker = 0; markers.isArray() && marker < markers.size(); ++marker)
            {
                int startSample = 0;
                int sampleCount = 0;
                readProperty(markers[marker], CompatId::MarkerStartSample, startSample);
                readProperty(markers[marker], CompatId::MarkerSampleCount, sampleCount);
                auto& played = frames[masterFileName];
                played = std::max<std::int64_t>(played, static_cast<std::int64_t>(std::max(startSample, 0))
                                                            + std::max(sampleCount, 0));
            }
        }
    }
    return frames;
}

void VxLegacyProjectDataReader::raiseStopRequested() const
{
    // The load ends as failed; the stop was asked for, so it is not announced as an error to the user.
    ParsingVerifier verifier(ErrorHandling::PreparedRecord{}, VX_SOURCE_LOCATION(), getPath());
    verifier.getErrorData()->getFlags() &= ~static_cast<std::uint32_t>(ErrorHandling::VxErrorData_Base::Announce);
    legacyShapeHolds(verifier, VX_SOURCE_LOCATION(), false);
}
} // namespace VX::FileHandling
