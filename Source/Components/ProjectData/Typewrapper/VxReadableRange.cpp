/*
 * Maps an item id to the span of numbers a document may hold for it, for lengths computed from the
 * length-unit tables. Such a span covers the metric and the imperial range together, so a value
 * stored under one system stays readable under the other. VxProjectDataType asks here first and
 * falls back to the item's own check when the answer is none.
 */
#include "Components/ProjectData/Typewrapper/VxReadableRange.h"

#include "Components/ProjectData/ProjectSettings/VxLengthUnitTable.h"

#include <algorithm>
#include <limits>

namespace VX::Data
{
namespace
{
// Both columns of a row share one type, so their numbers compare directly: for example, 10 to 100
// and 12 to 120 give 10 to 120.
VxReadableRange eitherUnits(const LengthUnitTable::Row& row)
{
    return {std::min(row.metricMinimum, row.imperialMinimum).value(),
            std::max(row.metricMaximum, row.imperialMaximum).value()};
}

VxReadableRange eitherUnits(const LengthUnitTable::RecordDiameterRange& metric,
                            const LengthUnitTable::RecordDiameterRange& imperial)
{
    return {std::min(metric.minimum, imperial.minimum), std::max(metric.maximum, imperial.maximum)};
}
} // namespace

std::optional<VxReadableRange> VxReadableRange::of(ItemId itemId)
{
    using namespace LengthUnitTable;
    const auto& metric = metricRecordDiameterRanges;
    const auto& imperial = imperialRecordDiameterRanges;
    switch (itemId)
    {
        case ItemId::BasicWidth: return eitherUnits(grooveBasicWidthRow);
        case ItemId::SecondWidth: return eitherUnits(grooveSecondWidthRow);
        case ItemId::MinimumWidth: return eitherUnits(grooveMinimumWidthRow);
        case ItemId::LeadInPitch:
        case ItemId::MarkerPitch: return eitherUnits(grooveLeadInMarkerPitchRow);
        case ItemId::LeadOutPitch: return eitherUnits(grooveLeadOutPitchRow);
        case ItemId::GrooveWidthWarningThreshold: return eitherUnits(analysisGrooveWidthRow);
        case ItemId::GrooveDepthWarningThreshold: return eitherUnits(analysisGrooveDepthRow);
        case ItemId::LandWidthWarningThreshold: return eitherUnits(analysisLandWidthRow);
        case ItemId::MinLand: return eitherUnits(pitchControlMinLandRow);
        case ItemId::LeadInStartDiameter:
        case ItemId::LeadInEndDiameter: return eitherUnits(metric.leadIn, imperial.leadIn);
        case ItemId::AudioEndDiameter: return eitherUnits(metric.audioEnd, imperial.audioEnd);
        case ItemId::LockOutDiameter: return eitherUnits(metric.lockOut, imperial.lockOut);
        case ItemId::AudioSampleCount:
        case ItemId::StartSample:
        // The largest int is exact as a double, so a count equal to the bound still passes.
        case ItemId::SampleCount: return VxReadableRange{0.0, static_cast<double>(std::numeric_limits<int>::max())};
        case ItemId::UsedCapacity: return VxReadableRange{0.0, std::numeric_limits<double>::max()};
        // None sends the check back to the item's own range or pool.
        default: return std::nullopt;
    }
}
} // namespace VX::Data
