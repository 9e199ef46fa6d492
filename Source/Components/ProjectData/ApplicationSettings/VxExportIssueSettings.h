/*
 * Holds the issue export choices as project-data items of one item group. The flags get their
 * starting value at their declaration, while the enum items and the path get only an id here and
 * are completed by the constructor.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"

namespace VX::Data
{
// The last choices of the export of the issue list; the four flags choose the analysis parameters exported.
struct VxExportIssueSettings
{
    VxExportIssueSettings();

    // Members are constructed in declaration order, so a new item belongs between the begin and
    // end markers, which name the same group.
    VX_DATA_CLASS_BEGIN(ItemGroupId::ApplicationExportIssueSettings);
    VxProjectDataEnum<VxExportIssueFormat> m_export_issue_format{ItemId::ExportIssueFormat};
    VxProjectDataEnum<VxDisplayUnits> m_display_units_export_issues{ItemId::DisplayUnitsExportIssues};
    VxProjectDataEnum<VxIssueSorting> m_issue_sorting{ItemId::IssueSorting};
    VxProjectDataEnum<VxIssueFilter> m_issue_level_filter{ItemId::IssueLevelFilter};
    VxProjectDataBool m_export_issue_width{ItemId::ExportIssueWidth, true};
    VxProjectDataBool m_export_issue_depth{ItemId::ExportIssueDepth, true};
    VxProjectDataBool m_export_issue_land{ItemId::ExportIssueLand, true};
    VxProjectDataBool m_export_issue_velocity{ItemId::ExportIssueVelocity, true};
    // The lathe-master and preview settings use this item id too; the enclosing group is what
    // differs.
    VxProjectDataFile m_export_path{ItemId::ExportPath};
    VX_DATA_CLASS_END(ItemGroupId::ApplicationExportIssueSettings);
};
} // namespace VX::Data
