/*
 * Gives the three enumeration items of a new issue their permitted values and their starting
 * value; the sample positions, peak value and weight start at zero through the member initialisers
 * in the header.
 */
#include "Components/ProjectData/Issues/VxIssue.h"

namespace VX::Data
{
VxIssue::VxIssue()
{
    m_analysis_parameter.setPool({VxAnalysisParameter::Width, VxAnalysisParameter::Depth, VxAnalysisParameter::Land,
                                  VxAnalysisParameter::Velocity},
                                 VxAnalysisParameter::Velocity);
    m_issue_level.setPool({VxIssueLevel::Undefined, VxIssueLevel::Warning, VxIssueLevel::Error}, VxIssueLevel::Undefined);
    m_issue_fix.setPool({VxIssueFix::Undefined, VxIssueFix::ReduceBass, VxIssueFix::ReduceTreble,
                         VxIssueFix::ReduceStereoWidth, VxIssueFix::IncreaseLand},
                        VxIssueFix::Undefined);
}
} // namespace VX::Data
