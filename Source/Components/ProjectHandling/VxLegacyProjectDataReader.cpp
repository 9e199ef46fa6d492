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
#include <type_traits>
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

// Content the project cannot hold, and records of another kind than the format's, refuse the document with the
// corrupt-file error, which names the document and gives the reason: the document is JSON, only not a project.
// Answers the condition, so that callers stop also where the error handler does not throw.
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

std::string legacyKeyText(const juce::Identifier& key)
{
    return "\"" + key.toString().toStdString() + "\"";
}

// Why the member of the record is not of the kind the format gives it.
std::string legacyKindReason(const juce::var& record, const juce::Identifier& key, const char* kind)
{
    const auto* object = record.getDynamicObject();
    if (object == nullptr || !object->hasProperty(key))
        return legacyKeyText(key) + " is missing";
    return "the value of " + legacyKeyText(key) + " is not " + kind;
}

bool legacyRecordHolds(const std::string& name, const VxSourceLocationInfo& location, const juce::var& record,
                       const juce::Identifier& key)
{
    return legacyContentHolds(name, location, isLegacyRecord(record.getProperty(key, {})),
                              legacyKindReason(record, key, "an object"));
}

bool legacyListHolds(const std::string& name, const VxSourceLocationInfo& location, const juce::var& record,
                     const juce::Identifier& key)
{
    return legacyContentHolds(name, location, record.getProperty(key, {}).isArray(),
                              legacyKindReason(record, key, "an array"));
}

bool legacyElementHolds(const std::string& name, const VxSourceLocationInfo& location, const juce::var& element,
                        const juce::Identifier& listKey)
{
    return legacyContentHolds(name, location, isLegacyRecord(element),
                              "an element of " + legacyKeyText(listKey) + " is not an object");
}

// A value as a refusal shows it: a number as written, any other value by its kind, which may be long.
std::string legacyValueText(const juce::var& value)
{
    if (value.isString())
        return "a text";
    if (value.isArray())
        return "an array";
    if (value.isObject())
        return "an object";
    return juce::JSON::toString(value, true).toStdString();
}

// A sample number where a track lies in its master. An absent key reads as 0, as the format has it; a value of
// another kind (a fraction, a number beyond 32 bits, a text) is refused as the current format refuses it, since
// taking 0 in its place would play other audio or none.
bool legacySampleNumberHolds(const std::string& name, const VxSourceLocationInfo& location, const juce::var& record,
                             const juce::Identifier& key, int& target)
{
    target = 0;
    const auto* object = record.getDynamicObject();
    if (object == nullptr || !object->hasProperty(key))
        return true;
    const auto& value = object->getProperty(key);
    if (!legacyContentHolds(name, location, value.isInt(),
                            "the value of " + legacyKeyText(key) + " is not one its item can hold: "
                                + legacyValueText(value)))
        return false;
    target = static_cast<int>(value);
    return true;
}

// Stores members of one record into items without notification, through each item's range or pool. An absent
// key leaves the item as it was. A number or switch of another kind (a text, an object, a switch other than 0 or 1)
// is read as an absent one, so that the item keeps its default, and the log names it: the rest of the document is
// still the user's work, as with a number outside today's range.
class LegacyRecordStore
{
public:
    explicit LegacyRecordStore(juce::var record)
        : m_record(std::move(record))
    {
    }

    template <typename Item>
    void operator()(const juce::Identifier& key, Item& item)
    {
        using Value = typename Item::ValueType;
        auto documentValue = legacyDocumentValueOf(item.get());
        if (read(key, documentValue))
            legacyStoreValue(item, Value(documentValue), key);
    }

    // Whether target took the member; false also for an absent one and for one of another kind.
    template <typename T>
    bool read(const juce::Identifier& key, T& target)
    {
        if (VxLegacyProjectDataReader::readProperty(m_record, key, target))
            return true;
        const auto* object = m_record.getDynamicObject();
        if constexpr (std::is_arithmetic_v<T>)
            if (object != nullptr && object->hasProperty(key))
                logOtherKind(key, object->getProperty(key));
        return false;
    }

private:
    static void logOtherKind(const juce::Identifier& key, const juce::var& value)
    {
        StringConcatCustom text;
        text.appendCString("The older project's value of ");
        text.appendJuceString(key.toString());
        text.appendCString(" is not of the kind its item takes (");
        text.append(legacyValueText(value));
        text.appendCString("); the item keeps its default value.");
        logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
    }

    juce::var m_record;
};

std::string legacyTextTooLong(const juce::Identifier& key)
{
    return "the text of " + key.toString().toStdString() + " is longer than " + std::to_string(Data::MaximumTextBytes)
           + " bytes";
}

template <typename Effects>
void readLegacyGain(const juce::var& settingsRecord, const juce::Identifier& enabledKey,
                    const juce::Identifier& gainKey, const std::shared_ptr<Effects>& gain)
{
    LegacyRecordStore store(settingsRecord);
    store(enabledKey, gain->getEffectEnabled());
    store(gainKey, gain->getAudioGain());
}
} // namespace

juce::File VxLegacyProjectDataReader::readMasterFile(const juce::var& trackRecord, const juce::File& documentFile,
                                                     const std::string& nameInErrors)
{
    juce::String name;
    readProperty(trackRecord, CompatId::TrackMasterFileId, name);
    const auto folder = documentFile.getParentDirectory();
    const auto key = legacyKeyText(CompatId::TrackMasterFileId);
    const auto master = folder.getChildFile(name);
    // A plain name of nothing in the folder names a file the bundle lacks, not one outside it.
    const bool absent = VxWorkingFolderFileName::isPlainFileName(name) && !master.exists() && !master.isSymbolicLink();
    if (!legacyContentHolds(nameInErrors, VX_SOURCE_LOCATION(),
                            absent || VxWorkingFolderFileName::namesFileInFolder(name, folder),
                            "the value of " + key + " is no file name in the project's folder")
        || !legacyContentHolds(nameInErrors, VX_SOURCE_LOCATION(), !absent && master.existsAsFile(),
                               "the master file that " + key + " names is missing from the project"))
        return {};
    return master;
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
    if (!legacyRecordHolds(getPath(), VX_SOURCE_LOCATION(), m_document, CompatId::ProjectMetadata))
        return;
    const auto record = m_document.getProperty(CompatId::ProjectMetadata, {});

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
    if (!legacyRecordHolds(getPath(), VX_SOURCE_LOCATION(), m_document, CompatId::ProjectSettings))
        return;
    const auto record = m_document.getProperty(CompatId::ProjectSettings, {});

    const bool version101 = m_version == VxProjectFileVersion::ProjectFileVersion101;
    auto& lathe = settings.m_layout.m_lathe;
    auto& pitchControl = settings.m_layout.m_pitch_control;
    auto& recordSettings = settings.m_layout.m_record;
    auto& groove = settings.m_layout.m_groove;
    auto& analysis = settings.m_analysis;

    LegacyRecordStore store(record);
    store(CompatId::LayoutSettingsDisplayUnits, applicationSettings.m_general.m_display_units);
    store(CompatId::LayoutSettingsInputSensitivity, lathe.m_input_sensitivity);
    if (version101)
        legacySet(lathe.m_velocity_calibration, Data::VxVelocityCalibration::Custom);
    else
        store(CompatId::LayoutSettingsVelocityCalibration, lathe.m_velocity_calibration);

    // The document holds the peak value; the item takes it divided by the square root of two, as one checked
    // value, and the item's own value is divided when the document has none it can take.
    double peakVelocity = lathe.m_peak_velocity.get().to<double>();
    store.read(CompatId::LayoutSettingsPeakVelocity, peakVelocity);
    legacyStoreValue(lathe.m_peak_velocity,
                     Util::Units::centimeters_per_second_t(peakVelocity / legacyPeakVelocityDivisor),
                     CompatId::LayoutSettingsPeakVelocity);

    store(CompatId::LayoutSettingsPlaybackSpeed, recordSettings.m_playback_speed);
    store(CompatId::LayoutSettingsRecordLayout, recordSettings.m_record_layout);
    store(CompatId::LayoutSettingsLeadInStartDiameter, recordSettings.m_lead_in_start_diameter);
    store(CompatId::LayoutSettingsLeadInEndDiameter, recordSettings.m_lead_in_end_diameter);
    store(CompatId::LayoutSettingsAudioEndDiameter, recordSettings.m_audio_end_diameter);
    store(CompatId::LayoutSettingsLockOutDiameter, recordSettings.m_lock_out_diameter);
    store(version101 ? CompatId::LayoutSettingsDepthReduction : CompatId::LayoutSettingsVMS80MinDepthReduction,
          pitchControl.m_min_depth_reduction);
    store(CompatId::LayoutSettingsBasicWidth, groove.m_basic_width);
    store(CompatId::LayoutSettingsSecondWidth, groove.m_second_width);
    store(CompatId::LayoutSettingsLand, pitchControl.m_min_land);
    store(CompatId::LayoutSettingsSafetyGroove, groove.m_safety_groove);
    store(CompatId::LayoutSettingsLeadInPitch, groove.m_lead_in_pitch);
    store(CompatId::LayoutSettingsSecondWidthUseLeadIn, groove.m_lead_in_second_width);
    store(CompatId::LayoutSettingsMarkerPitch, groove.m_marker_pitch);
    store(CompatId::LayoutSettingsMarkerDuration, groove.m_marker_time);
    store(CompatId::LayoutSettingsSecondWidthUseMarkers, groove.m_marker_second_width);
    store(CompatId::LayoutSettingsLeadOutPitch, groove.m_lead_out_pitch);
    store(CompatId::LayoutSettingsSecondWidthUseLeadOut, groove.m_lead_out_second_width);
    store(CompatId::AnalysisSettingsGrooveWidthWarningLimit, analysis.m_groove_width_warning_threshold);
    store(CompatId::AnalysisSettingsGrooveDepthWarningLimit, analysis.m_groove_depth_warning_threshold);
    store(CompatId::AnalysisSettingsLandWidthWarningLimit, analysis.m_land_width_warning_threshold);
    store(CompatId::AnalysisSettingsNeedleVelocityWarningLimit, analysis.m_stylus_velocity_warning_threshold);
    store(CompatId::AnalysisSettingsIssueLevelFilter, analysis.m_issue_level_filter);
    store(CompatId::AnalysisSettingsIssueSorting, analysis.m_issue_sorting);

    juce::Identifier pitchControlMode;
    readProperty(record, CompatId::LayoutSettingsPitchControl, pitchControlMode);
    legacySet(pitchControl.m_automation_enabled, pitchControlMode != CompatId::LayoutSettingsPitchControlFixedPitch);
    legacySet(lathe.m_lathe_model, Data::VxLatheModel::VMS80);
    legacySet(lathe.m_pitch_computer, Data::VxPitchComputer::VMS80);
}

void VxLegacyProjectDataReader::parse(Data::VxProjectData& projectData, ThreadPool::VxJobControlObject& job)
{
    if (!legacyListHolds(getPath(), VX_SOURCE_LOCATION(), m_document, CompatId::ProjectSides))
        return;
    const auto sideRecords = m_document.getProperty(CompatId::ProjectSides, {});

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
        if (!legacyElementHolds(getPath(), VX_SOURCE_LOCATION(), sideRecord, CompatId::ProjectSides))
            return;
        auto& side = index == 0 ? projectData.getSideRef(0) : projectData.addSide();
        if (!readSide(sideRecord, side, job, progress))
            return;
    }
}

bool VxLegacyProjectDataReader::readSide(const juce::var& sideRecord, Data::VxSide& side,
                                         ThreadPool::VxJobControlObject& job, SidesProgress& progress)
{
    if (!legacyRecordHolds(getPath(), VX_SOURCE_LOCATION(), sideRecord, CompatId::SideMetadata))
        return false;
    const auto metadata = sideRecord.getProperty(CompatId::SideMetadata, {});
    LegacyRecordStore store(metadata);
    store(CompatId::SideMetadataAudioSampleCount, side.getMetadata().m_audio_sample_count);
    store(CompatId::SideMetadataUsedDiscCapacity, side.getMetadata().m_used_capacity);

    if (!legacyRecordHolds(getPath(), VX_SOURCE_LOCATION(), sideRecord, CompatId::SideSettings))
        return false;
    const auto settings = sideRecord.getProperty(CompatId::SideSettings, {});
    const auto side_gain_effect_ptr = side.getEffects().getEffect<Data::VxAudioEffectGain>();
    VX_ASSERT(side_gain_effect_ptr != nullptr);
    if (side_gain_effect_ptr != nullptr)
        readLegacyGain(settings, CompatId::SideSettingsEnabled, CompatId::SideSettingsGain, side_gain_effect_ptr);

    if (!legacyListHolds(getPath(), VX_SOURCE_LOCATION(), sideRecord, CompatId::SideTracks))
        return false;
    const auto tracks = sideRecord.getProperty(CompatId::SideTracks, {});
    side.removeAllTracks();
    std::int64_t sideSampleTotal = 0;
    for (const auto& trackRecord : *tracks.getArray())
        if (!readLegacyTrack(trackRecord, side, sideSampleTotal, job, progress))
            return false;
    return true;
}

bool VxLegacyProjectDataReader::readLegacyTrack(const juce::var& trackRecord, Data::VxSide& side,
                                                std::int64_t& sideSampleTotal,
                                                ThreadPool::VxJobControlObject& job, SidesProgress& progress)
{
    const auto location = VX_SOURCE_LOCATION();
    if (!legacyElementHolds(getPath(), location, trackRecord, CompatId::SideTracks))
        return false;
    juce::String masterFileName;
    readProperty(trackRecord, CompatId::TrackMasterFileId, masterFileName);
    if (!legacyListHolds(getPath(), location, trackRecord, CompatId::TrackMarkers))
        return false;
    const auto markers = trackRecord.getProperty(CompatId::TrackMarkers, {});

    Data::VxMasterFileReaders readers;
    for (const auto& marker : *markers.getArray())
    {
        if (!legacyElementHolds(getPath(), location, marker, CompatId::TrackMarkers))
            return false;
        juce::String title;
        int startSample = 0;
        int sampleCount = 0;
        readProperty(marker, CompatId::MarkerTitle, title);
        if (!legacySampleNumberHolds(getPath(), location, marker, CompatId::MarkerStartSample, startSample)
            || !legacySampleNumberHolds(getPath(), location, marker, CompatId::MarkerSampleCount, sampleCount))
            return false;
        if (!legacyContentHolds(getPath(), VX_SOURCE_LOCATION(), title.getNumBytesAsUTF8() <= Data::MaximumTextBytes,
                                legacyTextTooLong(CompatId::MarkerTitle)))
            return false;

        if (readMasterFile(trackRecord, m_file, getPath()) == juce::File())
            return false;
        int masterSampleCount = 0;
        if (!legacySampleNumberHolds(getPath(), location, trackRecord, CompatId::TrackSampleCount, masterSampleCount)
            || !legacyContentHolds(getPath(), location, masterSampleCount > 0,
                                "the value of " + legacyKeyText(CompatId::TrackSampleCount) + " is not above 0"))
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

        if (!legacyRecordHolds(getPath(), location, marker, CompatId::MarkerSettings))
            return false;
        const auto settings = marker.getProperty(CompatId::MarkerSettings, {});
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
    if (!verifier.check(VX_SOURCE_LOCATION(), false))
        verifier.raiseError();
}
} // namespace VX::FileHandling
