#pragma once

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"

namespace VX::Data
{
// One stretch of a side where the groove analysis found an analysis parameter beyond its threshold.
// A new issue names the parameter Velocity until the analysis sets the violated one.
struct VxIssue
{
    VxIssue();

    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectAnalysisIssue);
    VxProjectDataEnum<VxAnalysisParameter> m_analysis_parameter{ItemId::AnalysisParameter};
    VxProjectDataEnum<VxIssueLevel> m_issue_level{ItemId::IssueLevel};
    VxProjectDataEnum<VxIssueFix> m_issue_fix{ItemId::IssueFix};
    VxProjectDataInt m_start_sample{ItemId::StartSample, 0};
    VxProjectDataInt m_stop_sample{ItemId::StopSample, 0};
    VxProjectDataInt m_issue_peak_sample{ItemId::IssuePeakSample, 0};
    VxProjectDataDouble m_issue_peak_value{ItemId::IssuePeakValue, 0.0};
    VxProjectDataDouble m_issue_weight{ItemId::IssueWeight, 0.0};
    VX_DATA_CLASS_END(ItemGroupId::ProjectAnalysisIssue);
};
} // namespace VX::Data
