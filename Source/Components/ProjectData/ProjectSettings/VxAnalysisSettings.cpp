/*
 * Sets up the issue list options and the warning thresholds, and keeps the three length thresholds
 * in step with the display units. A change of the units arrives in projectDataItemChanged, which
 * reads the current units and passes them to applyDisplayUnits; that walks the thresholds together
 * with their unit rows. The constructor registers for these notifications and the destructor ends
 * the registration.
 */
#include "Components/ProjectData/ProjectSettings/VxAnalysisSettings.h"

#include "Components/ProjectData/ProjectSettings/VxDisplayUnitAdaptation.h"
#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"
#include "Components/ProjectData/ProjectSettings/VxLengthUnitTable.h"
#include "Components/ProjectData/ProjectSettings/VxSettingsHash.h"
#include "Components/ProjectData/Typewrapper/VxNotificationAction.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::Data
{
namespace
{
using Util::Units::millimeter_t;
using AnalysisUnitRow = LengthUnitTable::Row;
using namespace LengthUnitTable;

// The three length thresholds with their rows, in the order they adapt.
template <typename Adapt>
void adaptAnalysisLengths(VxAnalysisSettings& settings, Adapt&& adapt)
{
    // Both unit operations walk this one list, so a length threshold added to the class needs its
    // row here to follow the units.
    adapt(settings.m_groove_width_warning_threshold, analysisGrooveWidthRow);
    adapt(settings.m_groove_depth_warning_threshold, analysisGrooveDepthRow);
    adapt(settings.m_land_width_warning_threshold, analysisLandWidthRow);
}

void initialiseAnalysisRange(VxProjectDataMillimeterRange& item, const AnalysisUnitRow& row)
{
    // A new group starts with the metric limits whatever the display units are; imperial limits
    // come in only through applyDisplayUnits or adoptDisplayUnitLimits.
    item.setRangeAndInitialValue(row.metricMinimum, row.metricMaximum, row.metricDefault);
}
} // namespace

VxAnalysisSettings::VxAnalysisSettings()
{
    using Util::Units::centimeters_per_second_t;

    m_issue_sorting.setPool({VxIssueSorting::Timestamp, VxIssueSorting::Relevance}, VxIssueSorting::Timestamp);
    m_issue_level_filter.setPool(
        {VxIssueFilter::WarningsAndErrors, VxIssueFilter::ErrorsOnly, VxIssueFilter::WarningsOnly},
        VxIssueFilter::WarningsAndErrors);
    initialiseAnalysisRange(m_groove_width_warning_threshold, analysisGrooveWidthRow);
    initialiseAnalysisRange(m_groove_depth_warning_threshold, analysisGrooveDepthRow);
    initialiseAnalysisRange(m_land_width_warning_threshold, analysisLandWidthRow);
    // The velocity has no unit row: it keeps 5 to 30 cm/s in both unit systems.
    m_stylus_velocity_warning_threshold.setRangeAndInitialValue(
        centimeters_per_second_t(5.0), centimeters_per_second_t(30.0), centimeters_per_second_t(10.0));
    // Registration comes last, so a notification finds pools, ranges and defaults already set.
    registerWithDispatcher();
}

VxAnalysisSettings::~VxAnalysisSettings()
{
    unregisterFromDispatcher();
}

void VxAnalysisSettings::assign(const VxAnalysisSettings& other, SettingsChangeOrigin origin)
{
    // The context must exist before the assignment, so that the item changes belong to one change
    // of the group.
    VxProjectDataGroupChangeContext context(ItemGroupId::ProjectAnalysisSettings);
    *this = other;
    if (origin != SettingsChangeOrigin::Unknown)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageAnalysisSettingsChanged>(origin));
}

std::size_t VxAnalysisSettings::getHash() const
{
    return SettingsHash::hashOfItems(m_issue_sorting, m_issue_level_filter, m_groove_width_warning_threshold,
                                     m_groove_depth_warning_threshold, m_land_width_warning_threshold,
                                     m_stylus_velocity_warning_threshold);
}

void VxAnalysisSettings::applyDisplayUnits(bool metric)
{
    adaptAnalysisLengths(*this, [metric](auto& item, const AnalysisUnitRow& row) {
        // This can change values: a threshold still at its old default moves to the new default,
        // while one the user chose keeps its number.
        DisplayUnitAdaptation::adaptItem(item, row, metric);
    });
}

void VxAnalysisSettings::adoptDisplayUnitLimits(bool metric)
{
    adaptAnalysisLengths(*this, [metric](auto& item, const AnalysisUnitRow& row) {
        // This suits a group just assigned from one built in the other unit system, where even a
        // value equal to a default has to stay.
        DisplayUnitAdaptation::adoptItemLimits(item, row, metric);
    });
}

void VxAnalysisSettings::projectDataItemChanged(std::shared_ptr<VxNotificationData> data)
{
    // The negated literal is false, so the assertion fails whenever it is reached: for a project
    // data record without DisplayUnits whose check flag is set.
    if (!DisplayUnitAdaptation::followDisplayUnits(*data, [this](bool metric) { applyDisplayUnits(metric); }))
        VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
}

VxNotificationProfile VxAnalysisSettings::getNotificationProfile()
{
    return DisplayUnitAdaptation::displayUnitsProfile();
}
} // namespace VX::Data
