#pragma once

#include "Components/ProjectData/Issues/VxIssue.h"

#include <unordered_map>
#include <vector>

namespace VX::Data
{
using VxIssueList = std::vector<VxIssue>;
using VxIssueMap = std::unordered_map<VxAnalysisParameter, VxIssueList>;

// The issues of one side, one list per analysis parameter in the order the groove analysis found them.
// The getters hand out filtered and sorted copies; the lists themselves are filled through the map.
class VxIssueContainer
{
public:
    VxIssueContainer();

    // The issues of one parameter: filtered by level, then sorted. Every filter other than WarningsOnly and
    // ErrorsOnly keeps all issues; every sorting other than Timestamp and Relevance keeps the stored order.
    VxIssueList getIssues(VxAnalysisParameter parameter, VxIssueSorting sorting, VxIssueFilter filter) const;
    // Velocity, Width, Depth and Land issues, each part filtered and sorted by itself.
    VxIssueList getAllIssues(VxIssueSorting sorting, VxIssueFilter filter) const;
    unsigned int getIssueCount() const;

    VxIssueMap& getIssueMap() { return m_issues; }
    const VxIssueMap& getIssueMap() const { return m_issues; }

private:
    VxIssueMap m_issues;
    // Declares the issue's item group inside the group of the side that owns the container.
    VxIssue m_default_issue;
};
} // namespace VX::Data
