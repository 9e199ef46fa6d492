/*
 * Gives the issue export choices their pools and preselected entries, and asks for the desktop
 * folder as the first export path, which the header's member initialisers do not do.
 */
#include "Components/ProjectData/ApplicationSettings/VxExportIssueSettings.h"

#include "Utilities/VxFile.h"

namespace VX::Data
{
VxExportIssueSettings::VxExportIssueSettings()
{
    m_export_issue_format.setPool({VxExportIssueFormat::Csv, VxExportIssueFormat::Html}, VxExportIssueFormat::Html);
    m_display_units_export_issues.setPool({VxDisplayUnits::Metric, VxDisplayUnits::Imperial}, VxDisplayUnits::Metric);
    m_issue_sorting.setPool({VxIssueSorting::Relevance, VxIssueSorting::Timestamp}, VxIssueSorting::Timestamp);
    m_issue_level_filter.setPool(
        {VxIssueFilter::WarningsAndErrors, VxIssueFilter::ErrorsOnly, VxIssueFilter::WarningsOnly},
        VxIssueFilter::WarningsAndErrors);
    // Looked up on each construction rather than stored as a constant, because the folder depends
    // on the system and the user.
    m_export_path.setInitialValue(Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserDesktop));
}
} // namespace VX::Data
