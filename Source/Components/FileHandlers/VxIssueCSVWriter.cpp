/*
 * Turns the issues of a project into a semicolon-separated list, as a whole file or part by part.
 * write takes one read try-lock, joins the three private part builders into one text and replaces
 * the file once the lock is released. The public generate functions wrap the same builders in a
 * try-lock of their own. The private builders take no lock, so they must run under a hold of the
 * project data. Which issues are listed and how their numbers and texts read is decided by
 * VxIssueListContent; the code here adds only the cells and lines.
 */
#include "Components/FileHandlers/VxIssueCSVWriter.h"

#include "Components/FileHandlers/VxIssueListContent.h"
#include "Components/FileHandlers/VxReportFile.h"
#include "Components/ProjectData/ApplicationSettings/VxGeneralSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Resources/VxTextIds.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::FileHandling
{
namespace
{
juce::String csvText(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

template <typename Build>
juce::String csvUnderReadTryLock(const VxSourceLocationInfo& location, Build build)
{
    // build runs before the lock leaves its scope, so the text is complete while the data is still
    // held. A caller can't tell a busy project from a part that is really empty: both give empty
    // text.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, location);
    return lock.tryLock(ProjectHandling::AccessType::Read) ? build() : juce::String();
}
} // namespace

VxIssueCSVWriter::VxIssueCSVWriter(const Data::VxExportIssueSettings& settings, VxReportSources sources)
    : m_settings(settings), m_sources(sources)
{
}

bool VxIssueCSVWriter::write(const juce::File& file) const
{
    juce::String text;
    {
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            return false;
        // All parts come from one hold, so title, information and issues show the same state of
        // the project. The private builders are used because the generate functions would each try
        // for a lock again.
        text = projectHeader() + parametersDescription() + issueList();
    }
    // The lock ended with the block above, so slow disk access doesn't keep the project data held.
    VxReportFile::replaceWithText(file, text);
    return true;
}

juce::String VxIssueCSVWriter::generateProjectHeader() const
{
    return csvUnderReadTryLock(VX_SOURCE_LOCATION(), [this] { return projectHeader(); });
}

juce::String VxIssueCSVWriter::generateParametersDescription() const
{
    return csvUnderReadTryLock(VX_SOURCE_LOCATION(), [this] { return parametersDescription(); });
}

juce::String VxIssueCSVWriter::generateIssueList() const
{
    return csvUnderReadTryLock(VX_SOURCE_LOCATION(), [this] { return issueList(); });
}

juce::String VxIssueCSVWriter::cell(const juce::String& text)
{
    // Plain text stays unquoted: Land gives Land; while a;b gives "a;b"; and 5" cut gives "5""
    // cut"; with the inner quote doubled.
    if (!text.containsAnyOf(";\"\r\n"))
        return text + ";";
    return "\"" + text.replace("\"", "\"\"") + "\";";
}

juce::String VxIssueCSVWriter::keyLine(const juce::String& key, const juce::String& value)
{
    // An empty value drops its cell instead of leaving an empty one: the key Artist alone gives
    // Artist; and not Artist;; before the line feed.
    return cell(key) + (value.isEmpty() ? juce::String() : cell(value)) + "\n";
}

juce::String VxIssueCSVWriter::projectHeader() const
{
    return keyLine(Resources::translateText(Resources::TextIdDialogProjectInfoProject),
                   csvText(m_sources.project.getMetadata().m_project_title.get()));
}

juce::String VxIssueCSVWriter::parametersDescription() const
{
    const auto& metadata = m_sources.project.getMetadata();
    // The order of this table is the order of the lines. It holds pointers into the metadata, so
    // it is used only within this call, under the caller's lock.
    const std::pair<const Data::VxProjectDataString*, juce::Identifier> entries[] = {
        {&metadata.m_project_number, Resources::TextIdDialogProjectInfoNumber},
        {&metadata.m_project_artist, Resources::TextIdDialogProjectInfoArtist},
        {&metadata.m_project_client, Resources::TextIdDialogProjectInfoClient},
        {&metadata.m_project_comments, Resources::TextIdDialogProjectInfoComments}};
    juce::String text;
    for (const auto& [item, textId] : entries)
    {
        const auto value = csvText(item->get());
        // Unlike the title line, which is written even without a title, an empty item leaves no
        // line.
        if (value.isNotEmpty())
            text << keyLine(Resources::translateText(textId), value);
    }
    return text;
}

juce::String VxIssueCSVWriter::issueList() const
{
    const bool metric = m_sources.general.m_display_units.get() == Data::VxDisplayUnits::Metric;
    const VxIssueListContent content(m_settings, metric, " ");
    const auto& analysis = m_sources.settings.m_analysis;
    const auto noIssues = Resources::translateText(Resources::TextIdMainIssueWriterNoIssues);
    const auto notSelected = Resources::translateText(Resources::TextIdMainIssueWriterNotSelected);
    const auto thresholdLabel = Resources::translateText(Resources::TextIdMainIssueWriterThreshold) + ": ";
    const auto warning = Resources::translateEnumValue(Data::VxIssueLevel::Warning);
    const auto error = Resources::translateEnumValue(Data::VxIssueLevel::Error);

    juce::String text;
    for (const auto& side : m_sources.project.getSides())
    {
        // cell leaves the line open and keyLine closes it, so each of the first two lines holds a
        // label and its setting.
        text << cell(Resources::translateText(Resources::TextIdMainIssueWriterIssueLevel))
             << keyLine(content.levelFilterText())
             << cell(Resources::translateText(Resources::TextIdMainIssueWriterIssueSorting))
             << keyLine(content.sortingText())
             << keyLine(Resources::translateText(Resources::TextIdMainIssueWriterSide) + " " + side.getLabel());

        for (const auto& section : content.sectionsOf(side))
        {
            const auto name = VxIssueListContent::parameterName(section.parameter);
            const auto thresholdLine = keyLine(
                thresholdLabel
                + content.formatThreshold(section.parameter, VxIssueListContent::thresholdOf(analysis, section.parameter),
                                          " "));
            // Rows are tested first, since only selected sections can have them. Without rows,
            // selected separates a parameter that has no issues from one the export leaves out,
            // which gets no threshold line.
            if (!section.rows.empty())
            {
                text << keyLine(name) << thresholdLine;
                for (const auto& row : section.rows)
                    text << cell(juce::String(row.number))
                         << cell(row.level == Data::VxIssueLevel::Warning ? warning : error) << cell(row.cause)
                         << cell(row.fix) << cell(row.start) << cell(row.duration) << "\n";
            }
            else if (section.selected)
                text << keyLine(name + " - " + noIssues) << thresholdLine;
            else
                text << keyLine(name + " - " + notSelected);
        }
    }
    return text;
}
} // namespace VX::FileHandling
