#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace VX::Data
{
struct VxExportIssueSettings;
class VxAnalysisSettings;
class VxSide;
} // namespace VX::Data

namespace VX::FileHandling
{
// One issue as an issue list shows it. Numbers count the rows of one parameter on one side from 1.
struct VxIssueListRow
{
    int number = 0;
    Data::VxIssueLevel level = Data::VxIssueLevel::Undefined;
    juce::String cause;
    juce::String fix;
    juce::String start;
    juce::String duration;
};

// The rows of one analysis parameter on one side; selected tells whether the export asks for it.
struct VxIssueListSection
{
    Data::VxAnalysisParameter parameter = Data::VxAnalysisParameter::Velocity;
    bool selected = false;
    std::vector<VxIssueListRow> rows;
};

using VxIssueListSections = std::array<VxIssueListSection, 4>;

// What the CSV list and the HTML report of the issues share: which issues of a side are listed, their
// order, numbers and texts, the names of the parameters and the settings, and the number formats. The
// two differ only in the blank between a number and its unit, which the caller passes.
class VxIssueListContent
{
public:
    // The export settings and the display units in force; the settings must outlive this object.
    VxIssueListContent(const Data::VxExportIssueSettings& settings, bool metric, juce::String unitSeparator);

    // The sections of a side in the order Stylus Velocity, Groove Width, Groove Depth, Land. Only warnings
    // and errors that pass the level filter count, and only for selected parameters.
    VxIssueListSections sectionsOf(const Data::VxSide& side) const;

    juce::String levelFilterText() const;
    juce::String sortingText() const;
    // A peak or minimum value as shown in a cause text: one decimal, then the unit.
    juce::String formatValue(Data::VxAnalysisParameter parameter, double value) const;
    // A warning threshold: whole micrometres or cm/s (halves to even), or mils with two decimals.
    juce::String formatThreshold(Data::VxAnalysisParameter parameter, double threshold,
                                 const juce::String& unitSeparator) const;

    static juce::String parameterName(Data::VxAnalysisParameter parameter);
    static double thresholdOf(const Data::VxAnalysisSettings& analysis, Data::VxAnalysisParameter parameter);
    // The sample count as "MM:SS.mmm" at the project sample rate; negative counts show as 0.
    static juce::String time(long long samples);
    // Fixed notation with the given number of decimals, independent of the locale.
    static juce::String fixed(double number, int decimals);

private:
    bool isSelected(Data::VxAnalysisParameter parameter) const;
    bool isListed(Data::VxIssueLevel level) const;

    const Data::VxExportIssueSettings& m_settings;
    bool m_metric;
    juce::String m_unit_separator;
};
} // namespace VX::FileHandling
