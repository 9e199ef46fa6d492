/*
 * Keeps the issues of a side in one list per analysis parameter and answers queries with copies. A
 * query collects pointers to the stored issues that pass the level filter, sorts those pointers
 * and only then copies the issues, so the stored lists keep their order. The query over all
 * parameters joins four such results.
 */
#include "Components/ProjectData/Issues/VxIssueContainer.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::Data
{
namespace
{
bool passesIssueFilter(const VxIssue& issue, VxIssueFilter filter)
{
    // An issue whose level is still Undefined passes neither of the two narrow filters, only the
    // default branch.
    const auto level = issue.m_issue_level.valueAccessor();
    switch (filter)
    {
        case VxIssueFilter::WarningsOnly: return level == VxIssueLevel::Warning;
        case VxIssueFilter::ErrorsOnly: return level == VxIssueLevel::Error;
        default: return true;
    }
}

void sortIssuePointers(std::vector<const VxIssue*>& issues, VxIssueSorting sorting)
{
    // The sort is stable, so issues with equal keys keep their stored order: weights 0.2, 0.9, 0.9
    // come out as second, third, first.
    if (sorting == VxIssueSorting::Timestamp)
        std::stable_sort(issues.begin(), issues.end(), [](const VxIssue* left, const VxIssue* right) {
            return left->m_start_sample.valueAccessor() < right->m_start_sample.valueAccessor();
        });
    else if (sorting == VxIssueSorting::Relevance)
        std::stable_sort(issues.begin(), issues.end(), [](const VxIssue* left, const VxIssue* right) {
            return left->m_issue_weight.valueAccessor() > right->m_issue_weight.valueAccessor();
        });
}
} // namespace

VxIssueContainer::VxIssueContainer()
    : m_issues(8)
{
    // Four entries in at least eight buckets stay below this load factor, so filling the map
    // causes no rehash.
    m_issues.max_load_factor(1.0f);
    for (const auto parameter : {VxAnalysisParameter::Width, VxAnalysisParameter::Depth, VxAnalysisParameter::Land,
                                 VxAnalysisParameter::Velocity})
        m_issues.emplace(parameter, VxIssueList());
}

// The copies are built by copy construction from a sorted view, never by assigning issues, so filtering and
// sorting change no item and notify nobody.
VxIssueList VxIssueContainer::getIssues(VxAnalysisParameter parameter, VxIssueSorting sorting,
                                        VxIssueFilter filter) const
{
    // The constructor creates a list for each of the four parameters; at() throws for a key that
    // is not in the map.
    VX_ASSERT(m_issues.find(parameter) != m_issues.end());
    const auto& stored = m_issues.at(parameter);

    std::vector<const VxIssue*> selected;
    selected.reserve(stored.size());
    for (const auto& issue : stored)
        if (passesIssueFilter(issue, filter))
            selected.push_back(&issue);
    sortIssuePointers(selected, sorting);

    VxIssueList result;
    result.reserve(selected.size());
    for (const auto* issue : selected)
        result.push_back(*issue);
    return result;
}

VxIssueList VxIssueContainer::getAllIssues(VxIssueSorting sorting, VxIssueFilter filter) const
{
    VxIssueList result;
    for (const auto parameter : {VxAnalysisParameter::Velocity, VxAnalysisParameter::Width,
                                 VxAnalysisParameter::Depth, VxAnalysisParameter::Land})
    {
        // Sorting ends at the part's border: by Timestamp, a Velocity issue at sample 5000 still
        // precedes a Width issue at sample 100.
        auto part = getIssues(parameter, sorting, filter);
        result.reserve(result.size() + part.size());
        for (auto& issue : part)
            result.push_back(std::move(issue));
    }
    return result;
}

unsigned int VxIssueContainer::getIssueCount() const
{
    std::size_t count = 0;
    for (const auto& entry : m_issues)
        count += entry.second.size();
    return static_cast<unsigned int>(count);
}
} // namespace VX::Data
