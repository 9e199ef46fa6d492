#pragma once

#include "Components/FileHandlers/VxCompatId.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

namespace VX::Data
{
class VxApplicationSettings;
class VxProjectData;
class VxProjectMetadata;
class VxProjectSettings;
class VxSide;
} // namespace VX::Data

namespace VX::ThreadPool
{
class VxJobControlObject;
}

namespace VX::FileHandling
{
// The largest value of each enumeration that a legacy value identifier may be read into.
template <typename T>
inline constexpr T VxLegacyEnumLargestValue = T{};
template <>
inline constexpr Data::VxDisplayUnits VxLegacyEnumLargestValue<Data::VxDisplayUnits> = Data::VxDisplayUnits::Imperial;
template <>
inline constexpr Data::VxVelocityCalibration VxLegacyEnumLargestValue<Data::VxVelocityCalibration> =
    Data::VxVelocityCalibration::Custom;
template <>
inline constexpr Data::VxPlaybackSpeed VxLegacyEnumLargestValue<Data::VxPlaybackSpeed> = Data::VxPlaybackSpeed::Custom;
template <>
inline constexpr Data::VxRecordLayout VxLegacyEnumLargestValue<Data::VxRecordLayout> = Data::VxRecordLayout::Custom;
template <>
inline constexpr Data::VxIssueFilter VxLegacyEnumLargestValue<Data::VxIssueFilter> = Data::VxIssueFilter::ErrorsOnly;
template <>
inline constexpr Data::VxIssueSorting VxLegacyEnumLargestValue<Data::VxIssueSorting> = Data::VxIssueSorting::Relevance;

// Reads projects of the older single-document format ("config.json") into the current project model. The
// project file handler builds one on the document of an unpacked bundle and calls the three parse steps in the
// order metadata, settings, sides. A document that is JSON but not a project of the format (a record of another
// kind, a master file named outside the project's folder or missing from it, a track's or marker's sample number
// that is no 32-bit integer) or whose content the project cannot hold (an overlong text, a negative or overflowing
// marker, more sides than configured, tracks without a supported sample rate, a master file that does not fit its
// track) raises the corrupt-file error naming the document, with the reason as its additional text. What was read
// before stays. A number or switch of another kind in a settings, side or marker record only costs that item
// its value, which the log names.
class VxLegacyProjectDataReader
{
public:
    using ParsingVerifier = ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Project::ParsingFailed>;

    // Reads the file version and the document. Raises FileVersionNotSupported (151) for versions from the
    // current one on, and the version look-up's own errors.
    // Errors name the file as given (the bundle and its entry, for a file unpacked from one), by its path when no
    // name is given.
    explicit VxLegacyProjectDataReader(const juce::File& legacyFile, juce::String nameInErrors = {});

    // Id (at most 32 hexadecimal digits, shorter ones padded with zero bytes) and title into the metadata, and
    // the project sample rate where it is a supported one; the tracks of the sides step require it to be.
    void parse(Data::VxProjectMetadata& metadata);
    // The layout and analysis settings, and the display units of the application settings. A number or switch
    // of another kind (a text, an object, a switch other than 0 or 1) and a number outside its item's range today
    // give the item its default, which the log names; an enumeration value outside the item's pool leaves the item
    // as it was.
    void parse(Data::VxProjectSettings& settings, Data::VxApplicationSettings& applicationSettings);
    // Replaces the sides: one side per side record, one track per marker, each track's audio read from its
    // master file. Reports progress per marker; a stop request of the job raises ParsingFailed without
    // announcing it, so that a half-read project never loads as a complete one. A gain, switch or figure of a side
    // or marker of another kind keeps its item's default, which the log names.
    void parse(Data::VxProjectData& projectData, ThreadPool::VxJobControlObject& job);

    // Per master file that a marker plays, how far into it the markers play; records of the wrong shape are
    // left to parse, which refuses them.
    std::map<juce::String, std::int64_t> getFramesPlayedOfMasterFiles() const;

    // Copies the property key of the JSON object into target when it holds the kind of value target takes:
    // a boolean, or the number 0 or 1, for bool; an integer of 32 bits for int; any number for double (JSON does
    // not tell -2 from -2.0); a text for juce::String and juce::Identifier; and for an enumeration a text naming a
    // value identifier whose number lies in the enumeration's range. Answers whether target took the value;
    // anything else leaves target as it was, and a text that names no value identifier is also reported as an
    // assertion.
    template <typename T>
    static bool readProperty(const juce::var& object, const juce::Identifier& key, T& target);

    // The master file that a track record names by "TrackMasterFileId": a plain file name in the folder of
    // the document, of a file that exists there. Any other value raises the corrupt-file error with the name given
    // and the reason; the result is then no file.
    static juce::File readMasterFile(const juce::var& trackRecord, const juce::File& documentFile,
                                     const std::string& nameInErrors);

private:
    // Counters of one sides step.
    struct SidesProgress
    {
        std::int64_t m_marker_total = 0;
        std::int64_t m_markers_read = 0;
    };

    std::string getPath() const;
    bool readSide(const juce::var& sideRecord, Data::VxSide& side, ThreadPool::VxJobControlObject& job,
                  SidesProgress& progress);
    bool readLegacyTrack(const juce::var& trackRecord, Data::VxSide& side, std::int64_t& sideSampleTotal,
                         ThreadPool::VxJobControlObject& job, SidesProgress& progress);
    bool markerStretchHolds(int startSample, int sampleCount, std::int64_t sideSampleTotal) const;
    bool adoptSampleRateForTracks();
    void raiseStopRequested() const;

    juce::File m_file;
    juce::String m_name_in_errors;
    juce::var m_document;
    int m_version = 0;
    double m_sample_rate = 0.0; // as the document's metadata stored it
    bool m_sample_rate_adopted = false;
};

template <typename T>
bool VxLegacyProjectDataReader::readProperty(const juce::var& object, const juce::Identifier& key, T& target)
{
    const auto* record = object.getDynamicObject();
    if (record == nullptr || !record->hasProperty(key))
        return false;
    const juce::var& value = record->getProperty(key);
    const bool number = value.isInt() || value.isInt64() || value.isDouble();

    if constexpr (std::is_same_v<T, bool>)
    {
        const bool switchNumber = number && (static_cast<double>(value) == 0.0 || static_cast<double>(value) == 1.0);
        if (!value.isBool() && !switchNumber)
            return false;
        target = switchNumber ? static_cast<double>(value) == 1.0 : static_cast<bool>(value);
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        if (!value.isInt())
            return false;
        target = static_cast<int>(value);
    }
    else if constexpr (std::is_same_v<T, double>)
    {
        if (!number)
            return false;
        target = static_cast<double>(value);
    }
    else if constexpr (std::is_same_v<T, juce::String>)
    {
        if (!value.isString())
            return false;
        target = value.toString();
    }
    else if constexpr (std::is_same_v<T, juce::Identifier>)
    {
        if (!value.isString())
            return false;
        target = value.toString().isEmpty() ? juce::Identifier() : juce::Identifier(value.toString());
    }
    else
    {
        static_assert(std::is_enum_v<T>, "readProperty reads bool, int, double, texts and enumerations");
        if (!value.isString())
            return false;
        const auto& enumValues = CompatId::EnumValues;
        const auto found = value.toString().isEmpty() ? enumValues.end()
                                                      : enumValues.find(juce::Identifier(value.toString()));
        if (found == enumValues.end())
        {
            VX_ASSERT(!"Unknown CompatId::Identifier found");
            return false;
        }
        const auto largest = static_cast<std::uint32_t>(VxLegacyEnumLargestValue<T>);
        if (static_cast<std::uint32_t>(found->second) > largest)
            return false;
        target = static_cast<T>(found->second);
    }
    return true;
}
} // namespace VX::FileHandling
