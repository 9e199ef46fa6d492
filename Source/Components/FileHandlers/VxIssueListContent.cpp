/*
 * Decides what an issue list says about one side, whatever the output format. sectionsOf prepares
 * a section per parameter, asks the side for its issues in the configured order and files each
 * listed one as a finished row of translated text. The settings are held by reference and read at
 * each call, so a later change shows in the next result. No lock is taken here; callers read
 * project data under their own hold. The static functions for names, thresholds, times and numbers
 * work without an object.
 */
#include "Components/FileHandlers/VxIssueListContent.h"

#include "Components/ProjectData/ApplicationSettings/VxExportIssueSettings.h"
#include "Components/ProjectData/ProjectSettings/VxAnalysisSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Resources/VxTextIds.h"
#include "Utilities/VxRounding.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>
#include <limits>
#include <locale>
#include <sstream>

namespace VX::FileHandling
{
namespace
{
using Data::VxAnalysisParameter;
using Data::VxIssueLevel;

// Lengths reach the formatters in millimetres; this factor turns them into mils.
constexpr double issueListMillimetresPerMil = 0.0254;
// The UTF-8 bytes of the micro sign, so the text must go through juce::String::fromUTF8. The m
// after them is no hexadecimal digit and therefore ends the second escape.
const char* const issueListMicrometre = "\xc2\xb5m";

struct IssueListTexts
{
    juce::Identifier warningCause;
    juce::Identifier errorCause;
    const char* placeholder;
    // Tells whether the error text takes the measured value. Warning texts take it for every
    // parameter.
    bool errorHasPlaceholder;
    juce::Identifier fix;
};

// Velocity leaves the switch and shares the final return, so a value outside the enumeration gets
// the velocity texts too.
IssueListTexts issueListTextsOf(VxAnalysisParameter parameter)
{
    namespace T = Resources;
    switch (parameter)
    {
        case VxAnalysisParameter::Width:
            return {T::TextIdIssueCauseGrooveWidthWarningDescription, T::TextIdIssueCauseGrooveWidthErrorDescription,
                    "MinValue", false, T::TextIdIssueFixReduceStereoWidthDescription};
        // Depth and velocity put a peak value into both of their texts; width and land put a
        // minimum into the warning only.
        case VxAnalysisParameter::Depth:
            return {T::TextIdIssueCauseGrooveDepthWarningDescription, T::TextIdIssueCauseGrooveDepthErrorDescription,
                    "PeakValue", true, T::TextIdIssueFixReduceStereoWidthDescription};
        case VxAnalysisParameter::Land:
            return {T::TextIdIssueCauseLandWidthWarningDescription, T::TextIdIssueCauseLandWidthErrorDescription,
                    "MinValue", false, T::TextIdIssueFixIncreaseLandDescription};
        case VxAnalysisParameter::Velocity: break;
    }
    return {T::TextIdIssueCauseNeedleVelocityWarningDescription, T::TextIdIssueCauseNeedleVelocityErrorDescription,
            "PeakValue", true, T::TextIdIssueFixReduceTrebleDescription};
}

// The order of the sections of every side.
constexpr VxAnalysisParameter issueListSectionOrder[] = {VxAnalysisParameter::Velocity, VxAnalysisParameter::Width,
                                                         VxAnalysisParameter::Depth, VxAnalysisParameter::Land};

// Land gives 3. A parameter missing from the order gives 4, the number of sections, which
// sectionsOf must reject before it uses the index.
std::size_t issueListSectionIndex(VxAnalysisParameter parameter)
{
    const auto* found = std::find(std::begin(issueListSectionOrder), std::end(issueListSectionOrder), parameter);
    return static_cast<std::size_t>(found - std::begin(issueListSectionOrder));
}

// Rounds before printing, so halves go to the even neighbour: 62.5 gives 62 and 63.5 gives 64.
juce::String issueListWhole(double number)
{
    // Adding 0.0 turns a rounded -0 into 0.
    return VxIssueListContent::fixed(Util::roundHalfToEven(number) + 0.0, 0);
}
} // namespace

VxIssueListContent::VxIssueListContent(const Data::VxExportIssueSettings& settings, bool metric,
                                       juce::String unitSeparator)
    : m_settings(settings), m_metric(metric), m_unit_separator(std::move(unitSeparator))
{
}

VxIssueListSections VxIssueListContent::sectionsOf(const Data::VxSide& side) const
{
    VxIssueListSections sections;
    // Every section gets its parameter and selection before the issues are read, because the loop
    // below tests them. Sections without rows stay in the result, so that the writers can still
    // name them.
    for (std::size_t index = 0; index < sections.size(); ++index)
    {
        sections[index].parameter = issueListSectionOrder[index];
        sections[index].selected = isSelected(issueListSectionOrder[index]);
    }

    // The container applies the sort order; the loop only appends, so each section keeps that
    // order among its own rows.
    const auto issues = side.getIssueContainer().getAllIssues(m_settings.m_issue_sorting.get(),
                                                              m_settings.m_issue_level_filter.get());
    for (const auto& issue : issues)
    {
        const auto parameter = issue.m_analysis_parameter.get();
        const auto level = issue.m_issue_level.get();
        const auto index = issueListSectionIndex(parameter);
        // The range test comes first because it guards the access to the section. An issue skipped
        // here takes no number.
        if (index >= sections.size() || !sections[index].selected || !isListed(level))
            continue;

        auto& rows = sections[index].rows;
        const auto texts = issueListTextsOf(parameter);
        const bool warning = level == VxIssueLevel::Warning;
        const auto& causeId = warning ? texts.warningCause : texts.errorCause;
        // Only a text with a placeholder goes through the replacement. A width warning gets its
        // MinValue filled in, while a width error is translated as it stands.
        const bool replaced = warning || texts.errorHasPlaceholder;
        VxIssueListRow row;
        // Counted from the rows already filed, so the numbers have no gaps and restart in every
        // section: the first row finds 0 rows and gets 1.
        row.number = static_cast<int>(rows.size()) + 1;
        row.level = level;
        row.cause = replaced ? Resources::translateAndReplaceSingle(
                                   causeId, {texts.placeholder, formatValue(parameter, issue.m_issue_peak_value.get())})
                             : Resources::translateText(causeId);
        row.fix = Resources::translateText(texts.fix);
        const long long start = issue.m_start_sample.get();
        row.start = time(start);
        // Start 1000 and stop 5000 give 4000 samples. A stop before the start gives a negative
        // count, which time raises to 0.
        row.duration = time(static_cast<long long>(issue.m_stop_sample.get()) - start);
        rows.push_back(std::move(row));
    }
    return sections;
}

bool VxIssueListContent::isSelected(VxAnalysisParameter parameter) const
{
    switch (parameter)
    {
        case VxAnalysisParameter::Width: return m_settings.m_export_issue_width.get();
        case VxAnalysisParameter::Depth: return m_settings.m_export_issue_depth.get();
        case VxAnalysisParameter::Land: return m_settings.m_export_issue_land.get();
        case VxAnalysisParameter::Velocity: return m_settings.m_export_issue_velocity.get();
    }
    return false;
}

// Under WarningsOnly an error is refused, and a level that is neither warning nor error is refused
// under every filter.
bool VxIssueListContent::isListed(VxIssueLevel level) const
{
    const auto filter = m_settings.m_issue_level_filter.get();
    if (level == VxIssueLevel::Warning)
        return filter == Data::VxIssueFilter::WarningsOnly || filter == Data::VxIssueFilter::WarningsAndErrors;
    if (level == VxIssueLevel::Error)
        return filter == Data::VxIssueFilter::ErrorsOnly || filter == Data::VxIssueFilter::WarningsAndErrors;
    return false;
}

juce::String VxIssueListContent::levelFilterText() const
{
    switch (m_settings.m_issue_level_filter.get())
    {
        case Data::VxIssueFilter::WarningsOnly: return Resources::translateText(Resources::TextIdMainIssueWriterWarningsOnly);
        case Data::VxIssueFilter::ErrorsOnly: return Resources::translateText(Resources::TextIdMainIssueWriterErrorsOnly);
        case Data::VxIssueFilter::WarningsAndErrors: break;
    }
    return Resources::translateText(Resources::TextIdMainIssueWriterWarningsAndErrors);
}

juce::String VxIssueListContent::sortingText() const
{
    return Resources::translateText(m_settings.m_issue_sorting.get() == Data::VxIssueSorting::Timestamp
                                        ? Resources::TextIdMainIssueWriterTimestamp
                                        : Resources::TextIdMainIssueWriterRelevance);
}

// A width of 0.0635 mm shows as 63.5 µm, or as 2.5 mil when the display isn't metric. Velocity
// keeps cm/s in both cases.
juce::String VxIssueListContent::formatValue(VxAnalysisParameter parameter, double value) const
{
    if (parameter == VxAnalysisParameter::Velocity)
        return fixed(value, 1) + m_unit_separator + "cm/s";
    if (m_metric)
        return fixed(value * 1000.0, 1) + m_unit_separator + juce::String::fromUTF8(issueListMicrometre);
    return fixed(value / issueListMillimetresPerMil, 1) + m_unit_separator + "mil";
}

// The separator is a parameter here, not the one held by the object, because the HTML report
// varies it between sections. A threshold of 0.025 mm reads 25 µm or 0.98 mil.
juce::String VxIssueListContent::formatThreshold(VxAnalysisParameter parameter, double threshold,
                                                 const juce::String& unitSeparator) const
{
    if (parameter == VxAnalysisParameter::Velocity)
        return issueListWhole(threshold) + unitSeparator + "cm/s";
    if (m_metric)
        return issueListWhole(threshold * 1000.0) + unitSeparator + juce::String::fromUTF8(issueListMicrometre);
    return fixed(threshold / issueListMillimetresPerMil, 2) + unitSeparator + "mil";
}

juce::String VxIssueListContent::parameterName(VxAnalysisParameter parameter)
{
    if (parameter == VxAnalysisParameter::Velocity)
        return Resources::translateText(Resources::TextIdMainIssueWriterStylusVelocity);
    return Resources::translateEnumValue(parameter);
}

// Gives the warning threshold even where a section lists errors only. Lengths come back in the
// unit formatThreshold expects.
double VxIssueListContent::thresholdOf(const Data::VxAnalysisSettings& analysis, VxAnalysisParameter parameter)
{
    switch (parameter)
    {
        case VxAnalysisParameter::Width: return analysis.m_groove_width_warning_threshold.get().value();
        case VxAnalysisParameter::Depth: return analysis.m_groove_depth_warning_threshold.get().value();
        case VxAnalysisParameter::Land: return analysis.m_land_width_warning_threshold.get().value();
        case VxAnalysisParameter::Velocity: break;
    }
    return analysis.m_stylus_velocity_warning_threshold.get().value();
}

juce::String VxIssueListContent::time(long long samples)
{
    // The count is narrowed to int for the conversion, so it is limited first: -5 becomes 0, and
    // 3000000000 becomes 2147483647 instead of wrapping.
    const auto clamped = std::clamp<long long>(samples, 0, std::numeric_limits<int>::max());
    return Util::VxStringConverter::samplesToTimeString(static_cast<int>(clamped), false);
}

juce::String VxIssueListContent::fixed(double number, int decimals)
{
    std::ostringstream stream;
    // A new stream takes the global locale, which could bring a decimal comma or digit grouping.
    // With the classic one 1234.56 at one decimal is 1234.6 everywhere.
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(decimals);
    stream << number;
    return stream.str();
}
} // namespace VX::FileHandling
