/*
 * Translates the value identifiers of the older project format into numbers of the present
 * enumerations. The table is a static local of getEnumValues(), so it is built on the first call
 * and later calls return the same object. The header's EnumValues refers to it.
 */
#include "Components/FileHandlers/VxCompatId.h"

#include "Components/ProjectData/VxProjectSettingsEnums.h"

namespace VX::FileHandling::CompatId
{
namespace
{
template <typename Enum>
std::int32_t compatEnumNumber(Enum value)
{
    // The number follows the enumeration's definition: reordering its enumerators changes the
    // table without an edit here.
    return static_cast<std::int32_t>(value);
}
} // namespace

const std::map<juce::Identifier, std::int32_t>& getEnumValues()
{
    using namespace VX::Data;
    // One map serves six enumerations, so the key has to be the full identifier: nothing keeps the
    // numbers of two enumerations apart. An identifier without an entry is simply not found.
    static const std::map<juce::Identifier, std::int32_t> values{
        {LayoutSettingsDisplayUnitsMetric, compatEnumNumber(VxDisplayUnits::Metric)},
        {LayoutSettingsDisplayUnitsImperial, compatEnumNumber(VxDisplayUnits::Imperial)},
        {LayoutSettingsVelocityCalibrationDIN, compatEnumNumber(VxVelocityCalibration::DIN)},
        {LayoutSettingsVelocityCalibrationNAB, compatEnumNumber(VxVelocityCalibration::NAB)},
        {LayoutSettingsVelocityCalibrationCustom, compatEnumNumber(VxVelocityCalibration::Custom)},
        {LayoutSettingsRecordLayoutTwelveInch, compatEnumNumber(VxRecordLayout::TwelveInch)},
        {LayoutSettingsRecordLayoutTenInch, compatEnumNumber(VxRecordLayout::TenInch)},
        {LayoutSettingsRecordLayoutSevenInch, compatEnumNumber(VxRecordLayout::SevenInch)},
        {LayoutSettingsRecordLayoutCustom, compatEnumNumber(VxRecordLayout::Custom)},
        {LayoutSettingsPlaybackSpeed33, compatEnumNumber(VxPlaybackSpeed::ThirtyThree)},
        {LayoutSettingsPlaybackSpeed45, compatEnumNumber(VxPlaybackSpeed::FourtyFive)},
        {AnalysisSettingsIssueSortingTimestamp, compatEnumNumber(VxIssueSorting::Timestamp)},
        {AnalysisSettingsIssueSortingRelevance, compatEnumNumber(VxIssueSorting::Relevance)},
        {AnalysisSettingsIssueLevelFilterWarningsAndErrors, compatEnumNumber(VxIssueFilter::WarningsAndErrors)},
        {AnalysisSettingsIssueLevelFilterWarningsOnly, compatEnumNumber(VxIssueFilter::WarningsOnly)},
        {AnalysisSettingsIssueLevelFilterErrorsOnly, compatEnumNumber(VxIssueFilter::ErrorsOnly)},
    };
    return values;
}
} // namespace VX::FileHandling::CompatId
