#pragma once

#include "Components/ProjectData/ProjectSettings/VxDisplayUnitAdaptation.h"
#include "Utilities/VxUnits.h"

// The ranges and defaults of the settings' lengths in both display-unit systems: the groups adapt their items by
// these rows, and a document's reader checks a length against both columns of its row.
namespace VX::Data::LengthUnitTable
{
using Util::Units::millimeter_t;
using Row = DisplayUnitAdaptation::UnitTableRow<millimeter_t>;

inline constexpr double millimetersPerMil = 0.0254;

constexpr millimeter_t grooveMils(double mils)
{
    return millimeter_t(mils * millimetersPerMil);
}

// The pitch of so many grooves per inch.
constexpr millimeter_t grooveLinesPerInch(double lines)
{
    return millimeter_t(25.4 / lines);
}

constexpr Row grooveWidthRow(double metricDefault, double imperialDefaultMils)
{
    return {millimeter_t(0.02), millimeter_t(0.12), millimeter_t(metricDefault),
            grooveMils(0.8),    grooveMils(4.8),    grooveMils(imperialDefaultMils)};
}

inline constexpr Row grooveBasicWidthRow = grooveWidthRow(0.05, 2.0);
inline constexpr Row grooveSecondWidthRow = grooveWidthRow(0.07, 2.75);
inline constexpr Row grooveMinimumWidthRow{millimeter_t(0.03), millimeter_t(0.06), millimeter_t(0.04),
                                           grooveMils(1.2),    grooveMils(2.4),    grooveMils(1.5)};
inline constexpr Row grooveLeadInMarkerPitchRow{millimeter_t(0.8),        millimeter_t(1.6),
                                                millimeter_t(1.2),        grooveLinesPerInch(18.0),
                                                grooveLinesPerInch(14.0), grooveLinesPerInch(16.0)};
inline constexpr Row grooveLeadOutPitchRow{millimeter_t(3.2),       millimeter_t(9.6),       millimeter_t(6.4),
                                           grooveLinesPerInch(6.0), grooveLinesPerInch(2.0), grooveLinesPerInch(4.0)};

// Imperial thresholds: 2 mil / 1 mil, 2 to 8 mil / 2.5 mil, 4 mil / 0.4 mil.
inline constexpr Row analysisGrooveWidthRow{millimeter_t(0.0), millimeter_t(0.05),   millimeter_t(0.025),
                                            millimeter_t(0.0), millimeter_t(0.0508), millimeter_t(0.0254)};
inline constexpr Row analysisGrooveDepthRow{millimeter_t(0.05),   millimeter_t(0.2),    millimeter_t(0.075),
                                            millimeter_t(0.0508), millimeter_t(0.2032), millimeter_t(0.0635)};
inline constexpr Row analysisLandWidthRow{millimeter_t(0.0), millimeter_t(0.1),    millimeter_t(0.01),
                                          millimeter_t(0.0), millimeter_t(0.1016), millimeter_t(0.01016)};

// 5 mil and 0.4 mil in the imperial system.
inline constexpr Row pitchControlMinLandRow{millimeter_t(0.0), millimeter_t(0.12),  millimeter_t(0.01),
                                            millimeter_t(0.0), millimeter_t(0.127), millimeter_t(0.01016)};

// The record diameters take their defaults from the record layout; only their ranges follow the units.
struct RecordDiameterRange
{
    double minimum;
    double maximum;
};

// Lead-in start and end share their range.
struct RecordDiameterRanges
{
    RecordDiameterRange leadIn;
    RecordDiameterRange audioEnd;
    RecordDiameterRange lockOut;
};

inline constexpr RecordDiameterRanges metricRecordDiameterRanges{{150.0, 310.0}, {80.0, 140.0}, {70.0, 120.0}};
inline constexpr RecordDiameterRanges imperialRecordDiameterRanges{
    {6.0 * 25.4, 12.5 * 25.4}, {3.5 * 25.4, 5.5 * 25.4}, {3.0 * 25.4, 5.0 * 25.4}};
} // namespace VX::Data::LengthUnitTable
