#pragma once

#include "Components/FileHandlers/VxCompatId.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <type_traits>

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

// Reads projects of the older single-document format ("config.json").
class VxLegacyProjectDataReader
{
public:
    using ParsingVerifier = ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Project::ParsingFailed>;

    // Copies the property key of the JSON object into target when it holds the kind of value target takes:
    // a boolean for bool, an integer of 32 bits for int, a number written with a fraction or an exponent for
    // double, a text for juce::String and juce::Identifier, and for an enumeration a text naming a value
    // identifier whose number lies in the enumeration's range. Anything else leaves target as it was; a text
    // that names no value identifier is also reported as an assertion.
    template <typename T>
    static void readProperty(const juce::var& object, const juce::Identifier& key, T& target);

    // The master file that a track record names by "TrackMasterFileId": a plain file name in the folder of
    // the document that exists there. Any other value fails the verifier's check (the parsing error); the
    // result is then no file.
    static juce::File readMasterFile(const juce::var& trackRecord, const juce::File& documentFile,
                                     ParsingVerifier& verifier);
};

template <typename T>
void VxLegacyProjectDataReader::readProperty(const juce::var& object, const juce::Identifier& key, T& target)
{
    const auto* record = object.getDynamicObject();
    if (record == nullptr || !record->hasProperty(key))
        return;
    const juce::var& value = record->getProperty(key);

    if constexpr (std::is_same_v<T, bool>)
    {
        if (value.isBool())
            target = static_cast<bool>(value);
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        if (value.isInt())
            target = static_cast<int>(value);
    }
    else if constexpr (std::is_same_v<T, double>)
    {
        if (value.isDouble())
            target = static_cast<double>(value);
    }
    else if constexpr (std::is_same_v<T, juce::String>)
    {
        if (value.isString())
            target = value.toString();
    }
    else if constexpr (std::is_same_v<T, juce::Identifier>)
    {
        if (value.isString())
            target = value.toString().isEmpty() ? juce::Identifier() : juce::Identifier(value.toString());
    }
    else
    {
        static_assert(std::is_enum_v<T>, "readProperty reads bool, int, double, texts and enumerations");
        if (!value.isString())
            return;
        const auto& enumValues = CompatId::EnumValues;
        const auto found = value.toString().isEmpty() ? enumValues.end()
                                                      : enumValues.find(juce::Identifier(value.toString()));
        if (found == enumValues.end())
        {
            VX_ASSERT(!"Unknown CompatId::Identifier found");
            return;
        }
        const auto largest = static_cast<std::uint32_t>(VxLegacyEnumLargestValue<T>);
        if (static_cast<std::uint32_t>(found->second) <= largest)
            target = static_cast<T>(found->second);
    }
}
} // namespace VX::FileHandling
