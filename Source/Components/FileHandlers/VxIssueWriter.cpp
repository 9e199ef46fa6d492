/*
 * Builds the issue report as HTML and puts it in the place of a file. write joins the document
 * start, the three private parts and the document end under one read try-lock, and touches the
 * disk after releasing it. The parts depend on their order: projectHeader opens a page that
 * parametersDescription closes, and issueList then adds the pages of the sides. VxIssueListContent
 * supplies the rows and number formats, and section turns each group of rows into markup. The
 * private parts rely on the caller's lock, while the generate functions take their own.
 */
#include "Components/FileHandlers/VxIssueWriter.h"

#include "Components/FileHandlers/VxHTMLGenerator.h"
#include "Components/FileHandlers/VxIssueListContent.h"
#include "Components/FileHandlers/VxReportFile.h"
#include "Components/ProjectData/ApplicationSettings/VxGeneralSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxItemId.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Resources/VxTextIds.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Utilities/VxStringConverter.h"

namespace VX::FileHandling
{
namespace
{
using IssueHtml = VxHTMLGenerator;
using Data::VxAnalysisParameter;

// Compared with the stored UTF-8 bytes, not with characters.
constexpr std::size_t issueWriterCommentsInlineBytes = 70;
const char* const issueWriterApplicationVersion = "2.1.0";

juce::String issueWriterText(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

// Keeps a number and its unit together on one line of the page.
juce::String issueWriterNarrowBlank()
{
    return Util::VxStringConverter::getUTF8Character(Util::VxUTF8Character::NarrowNoBreakSpace);
}

juce::String issueWriterTranslated(const juce::Identifier& textId) { return Resources::translateText(textId); }

template <typename Build>
juce::String issueWriterUnderReadTryLock(const VxSourceLocationInfo& location, Build build)
{
    // The text is finished before the lock is released on return. Empty text can mean that the
    // data was busy.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, location);
    return lock.tryLock(ProjectHandling::AccessType::Read) ? build() : juce::String();
}

// The description heading spans two columns, the level symbol and the text, so the four headings
// cover the five cells that issueWriterRow writes.
const char* const issueWriterColumnRow = "<tr>\n<th class='index'>#</th>\n<th class='title' colspan='2'>Description</th>\n"
                                         "<th class='timestamp'>Start</th>\n<th class='timestamp'>Duration</th>\n</tr>\n";

// Must write five cells to match the column headings. Every level but Warning gets the second
// symbol; sectionsOf passes on warnings and errors only, so that is the error symbol.
juce::String issueWriterRow(const VxIssueListRow& row)
{
    juce::String html;
    html << "<tr class='issue'>\n<td class='index'>" << row.number << "</td>\n"
         << (row.level == Data::VxIssueLevel::Warning ? "<td class ='issue' style='color: #FFD700;'>&#128993;</td>"
                                                      : "<td class ='issue'>&#128308;</td>")
         << "<td class='issue'>" << row.cause << "<br>" << row.fix << "</td>\n"
         << "<td class='timestamp'>" << row.start << "</td>\n"
         << "<td class='timestamp'>" << row.duration << "</td>\n"
         << "</tr>\n";
    return html;
}
} // namespace

VxIssueWriter::VxIssueWriter(const Data::VxExportIssueSettings& settings, VxReportSources sources)
    : m_settings(settings), m_sources(sources)
{
}

bool VxIssueWriter::write(const juce::File& file) const
{
    juce::String page;
    {
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            return false;
        // The title is read under the lock held here and handed to begin_html_titled. begin_html
        // would try for a lock of its own and give empty text if it failed, leaving the report
        // without its document start.
        page = IssueHtml::begin_html_titled(m_sources.project.getMetadata().getProjectTitle()) + projectHeader()
               + parametersDescription() + issueList() + IssueHtml::end_html();
    }
    // Runs after the block has released the lock, with a page that no longer depends on the
    // project data.
    VxReportFile::replaceWithText(file, page);
    return true;
}

// The fragment leaves its page open; the one from generateParametersDescription closes it. Each
// call takes its own lock, so the project may change between the two.
juce::String VxIssueWriter::generateProjectHeader() const
{
    return issueWriterUnderReadTryLock(VX_SOURCE_LOCATION(), [this] { return projectHeader(); });
}

juce::String VxIssueWriter::generateParametersDescription() const
{
    return issueWriterUnderReadTryLock(VX_SOURCE_LOCATION(), [this] { return parametersDescription(); });
}

juce::String VxIssueWriter::generateIssueList() const
{
    return issueWriterUnderReadTryLock(VX_SOURCE_LOCATION(), [this] { return issueList(); });
}

juce::String VxIssueWriter::projectHeader() const
{
    // h2 inserts its text as it is, so the title is escaped first. The page opened here stays open
    // for the project information.
    return IssueHtml::begin_page() + IssueHtml::logo()
           + IssueHtml::h2(IssueHtml::escape(m_sources.project.getMetadata().getProjectTitle()))
           + IssueHtml::paragraph(IssueHtml::small(
               issueWriterTranslated(Resources::TextIdMainIssueWriterConfigurationTitle) + issueWriterApplicationVersion));
}

juce::String VxIssueWriter::parametersDescription() const
{
    const auto& metadata = m_sources.project.getMetadata();
    // The list is opened even when no entry follows, so the closing calls at the end always match.
    juce::String html = IssueHtml::begin_list();

    // The preformatted choice is made on the text as the user wrote it, before escaping.
    const auto studioInfo = issueWriterText(m_sources.general.m_studio_info.get());
    if (studioInfo.isNotEmpty())
    {
        const auto key = IssueHtml::key(Resources::translateEnumValue(Data::ItemId::StudioInfo));
        // Text with a line feed, or text that starts with < and ends with >, is shown
        // preformatted, which keeps its layout. A single line such as Studio A becomes an ordinary
        // value.
        const bool preformatted = studioInfo.containsChar('\n') || (studioInfo.startsWith("<") && studioInfo.endsWith(">"));
        html << (preformatted ? IssueHtml::list_item_preformatted(key + IssueHtml::preformatted(IssueHtml::escape(studioInfo)))
                              : IssueHtml::list_item(key + IssueHtml::value(IssueHtml::escape(studioInfo))));
    }

    const std::pair<const Data::VxProjectDataString*, juce::Identifier> entries[] = {
        {&metadata.m_project_number, Resources::TextIdDialogProjectInfoNumber},
        {&metadata.m_project_artist, Resources::TextIdDialogProjectInfoArtist},
        {&metadata.m_project_client, Resources::TextIdDialogProjectInfoClient},
        {&metadata.m_project_comments, Resources::TextIdDialogProjectInfoComments}};
    for (const auto& [item, textId] : entries)
    {
        const auto raw = item->get();
        if (raw.empty())
            continue;
        const auto value = IssueHtml::escape(issueWriterText(raw));
        // The comments are recognised by the address of their item. Exactly 70 bytes stay inline
        // and 71 make a block; 40 letters of two bytes each count as 80 and make a block too. The
        // length is taken before escaping, so character references don't add to it.
        const bool block = item == &metadata.m_project_comments && raw.size() > issueWriterCommentsInlineBytes;
        html << IssueHtml::list_item(IssueHtml::key(issueWriterTranslated(textId))
                                     + (block ? IssueHtml::comment_block(value) : IssueHtml::value(value)));
    }
    // Closes the page that projectHeader opened.
    return html + IssueHtml::end_list() + IssueHtml::end_page();
}

juce::String VxIssueWriter::issueList() const
{
    const bool metric = m_sources.general.m_display_units.get() == Data::VxDisplayUnits::Metric;
    // The blank given here goes into the values of the cause texts; section chooses the one for
    // the thresholds itself.
    const VxIssueListContent content(m_settings, metric, issueWriterNarrowBlank());
    const auto& sides = m_sources.project.getSides();

    juce::String html;
    if (!sides.empty())
        html << IssueHtml::begin_page() << IssueHtml::h2(issueWriterTranslated(Resources::TextIdMainIssueWriterIssues))
             << issueWriterTranslated(Resources::TextIdMainIssueWriterIssueLevel) << ": " << content.levelFilterText();
    html << IssueHtml::line_break() << issueWriterTranslated(Resources::TextIdMainIssueWriterIssueSorting) << ": "
         << content.sortingText();

    // The first side continues the page opened above, below the common heading, and every later
    // side opens its own. Each pass ends by closing its page, so two sides give two pages.
    bool first = true;
    for (const auto& side : sides)
    {
        if (!first)
            html << IssueHtml::begin_page();
        first = false;
        html << IssueHtml::h3(issueWriterTranslated(Resources::TextIdMainIssueWriterSide) + " "
                              + IssueHtml::escape(side.getLabel()));
        for (const auto& entry : content.sectionsOf(side))
            html << section(content, entry);
        html << IssueHtml::footnote(issueWriterTranslated(Resources::TextIdMainIssueWriterTimeBase)) << IssueHtml::end_page();
    }
    return html;
}

// Gives one of three forms: heading, threshold and table when there are rows; heading and
// threshold when a selected parameter has no issues; a heading alone when the export leaves the
// parameter out.
juce::String VxIssueWriter::section(const VxIssueListContent& content, const VxIssueListSection& entry) const
{
    const auto name = VxIssueListContent::parameterName(entry.parameter);
    const bool hasRows = !entry.rows.empty();
    // Above a table the velocity threshold keeps an ordinary blank before its unit.
    const auto separator = hasRows && entry.parameter == VxAnalysisParameter::Velocity ? juce::String(" ")
                                                                                        : issueWriterNarrowBlank();
    // Built before the form is chosen, since two of the three forms show it.
    const auto threshold = issueWriterTranslated(Resources::TextIdMainIssueWriterThreshold) + ": "
                           + content.formatThreshold(entry.parameter,
                                                     VxIssueListContent::thresholdOf(m_sources.settings.m_analysis,
                                                                                     entry.parameter),
                                                     separator);
    const auto twoBreaks = IssueHtml::line_break() + IssueHtml::line_break();

    if (hasRows)
    {
        juce::String html = IssueHtml::h4(name) + threshold + twoBreaks + "<table class='issue'>\n" + issueWriterColumnRow;
        for (const auto& row : entry.rows)
            html << issueWriterRow(row);
        // The closing row spans all five columns of the table.
        return html + "<tr><td colspan='5'></td></tr>" + "</table>\n";
    }
    // Reached only without rows, so selected alone now decides between no issues and not selected.
    if (entry.selected)
        return IssueHtml::h4(name + ": " + issueWriterTranslated(Resources::TextIdMainIssueWriterNoIssues)) + threshold
               + twoBreaks;
    const auto separatorText = entry.parameter == VxAnalysisParameter::Land ? " : " : ": ";
    return IssueHtml::h4(name + separatorText + issueWriterTranslated(Resources::TextIdMainIssueWriterNotSelected));
}
} // namespace VX::FileHandling
