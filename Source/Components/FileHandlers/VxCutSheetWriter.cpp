/*
 * Builds the cut sheet of a project as one HTML page and replaces the report file with it.
 * buildPage() joins the project header, the machine and record parameters and, if wanted, a track
 * table for each side. Each of these parts asks for read access to the project data itself and
 * comes back empty when it does not get it. Settings become list rows through the small helpers at
 * the top, and numbers pass through format(), which picks unit and decimals for the metric or the
 * imperial sheet.
 */
#include "Components/FileHandlers/VxCutSheetWriter.h"

#include "Components/FileHandlers/VxHTMLGenerator.h"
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

#include <cstdio>
#include <string>

namespace VX::FileHandling
{
namespace
{
using Data::ItemId;
using Html = VxHTMLGenerator;
using Quantity = VxCutSheetQuantity;

// Counted in bytes of the stored UTF-8 text, not in characters: 70 bytes still fit into the list,
// 71 go into a block below it, and a letter outside ASCII counts for two or more.
constexpr int cutSheetCommentsInlineBytes = 70;
const char* const cutSheetApplicationVersion = "2.1.0";

juce::String cutSheetFixed(double number, int decimals)
{
    // snprintf writes at most 63 characters and the terminator here, cutting whatever is longer.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, number);
    return text;
}

// Gives up to six significant digits and drops trailing zeros, so 40.0 reads "40" and 50.8 reads
// "50.8". Used where a fixed number of decimals would suggest a precision the setting does not
// have.
juce::String cutSheetGeneral(double number)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

// Offsets and levels show their direction: 1.5 becomes "+1.5" and -1.5 becomes "-1.5", while zero
// stays "0.0" without a sign.
juce::String cutSheetSigned(double number)
{
    return (number > 0.0 ? "+" : "") + cutSheetFixed(number, 1);
}

// The text is escaped before it is joined with tags, so that a < or & typed by the user is shown
// instead of being read as markup.
juce::String cutSheetText(const std::string& text) { return Html::escape(juce::String::fromUTF8(text.c_str())); }

juce::String cutSheetItemName(ItemId id) { return Resources::translateEnumValue(id); }

// An empty unit leaves out the unit element altogether. The label may already carry markup, such
// as the footnote mark of the calibration rows.
juce::String cutSheetRow(const juce::String& label, const juce::String& unit, const juce::String& value)
{
    return Html::list_item(Html::key(label) + (unit.isEmpty() ? juce::String() : Html::unit(unit)) + Html::value(value));
}

// YES and NO are fixed words: unlike the label, they do not pass through the translation.
juce::String cutSheetSwitchRow(ItemId id, bool on) { return cutSheetRow(cutSheetItemName(id), {}, on ? "YES" : "NO"); }

template <typename Enum>
juce::String cutSheetChoiceRow(const juce::String& label, Enum value)
{
    return cutSheetRow(label, {}, Resources::translateEnumValue(value));
}

template <typename Enum>
juce::String cutSheetChoiceRow(ItemId id, Enum value)
{
    return cutSheetChoiceRow(cutSheetItemName(id), value);
}

juce::String cutSheetSection(const juce::Identifier& title, const juce::String& rows)
{
    return Html::h3(Resources::translateText(title)) + Html::begin_list() + rows + Html::end_list();
}

juce::String cutSheetTime(int samples) { return Util::VxStringConverter::samplesToTimeString(samples, false); }
} // namespace

VxCutSheetWriter::VxCutSheetWriter(bool metric, bool includeTrackList, VxCutSheetSources sources)
    : m_metric(metric), m_include_track_list(includeTrackList), m_sources(sources)
{
}

VxCutSheetWriter::FormattedValue VxCutSheetWriter::format(VxCutSheetQuantity quantity, double storedValue, bool metric)
{
    const double inches = storedValue * 5.0 / 127.0;
    switch (quantity)
    {
        // A width of 0.0508 mm reads "50.8" in micrometres, or 0.0508 * 5000 / 127 = "2.00" in
        // mil, thousandths of an inch.
        case Quantity::Width:
            if (metric)
                return {cutSheetGeneral(storedValue * 1000.0), Util::VxStringConverter::getUTF8Character(
                                                                   Util::VxUTF8Character::Micrometre)};
            return {cutSheetFixed(storedValue * 5000.0 / 127.0, 2), "mil"};
        case Quantity::Diameter:
            return metric ? FormattedValue{cutSheetFixed(storedValue, 1), "mm"} : FormattedValue{cutSheetFixed(inches, 3), "in"};
        case Quantity::Pitch:
            // The imperial sheet states the reciprocal, lines per inch instead of the distance
            // between lines: 2.54 mm are 0.1 inch and print as "10.0" lpi. A larger stored pitch
            // therefore shows as a smaller number.
            return metric ? FormattedValue{cutSheetFixed(storedValue, 1), "mm"}
                          : FormattedValue{cutSheetFixed(1.0 / inches, 1), "lpi"};
        case Quantity::Sensitivity: return {cutSheetSigned(storedValue), "dBFS"};
        case Quantity::Velocity: return {cutSheetFixed(storedValue, 2), "cm/s"};
        case Quantity::Offset: return {cutSheetSigned(storedValue), "dB"};
        case Quantity::Time: return {cutSheetFixed(storedValue, 1), "s"};
        case Quantity::Revolutions: return {cutSheetGeneral(storedValue), "revs"};
    }
    // A quantity without a case above yields an empty value and unit, so its row shows the label
    // alone.
    return {};
}

juce::String VxCutSheetWriter::quantityRow(const juce::String& label, VxCutSheetQuantity quantity,
                                           double storedValue) const
{
    const auto formatted = format(quantity, storedValue, m_metric);
    return cutSheetRow(label, formatted.unit, formatted.value);
}

void VxCutSheetWriter::write(const juce::File& file) const
{
    // The page is complete in memory before the file is touched.
    VxReportFile::replaceWithText(file, buildPage());
}

juce::String VxCutSheetWriter::buildPage() const
{
    auto page = Html::begin_html(m_sources.project.getMetadata()) + generateProjectHeader()
                + generateParametersDescription();
    if (m_include_track_list)
        page += generateTracksList();
    return page + Html::end_html();
}

juce::String VxCutSheetWriter::generateProjectHeader() const
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // Without read access the header is left out and buildPage() goes on with the other parts.
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return {};

    const auto& metadata = m_sources.project.getMetadata();
    juce::String html = Html::begin_page() + Html::logo();
    html << Html::h2(Html::escape(metadata.getProjectTitle()))
         << Html::paragraph(Html::small(Resources::translateText(Resources::TextIdMainIssueWriterConfigurationTitle)
                                        + cutSheetApplicationVersion))
         << Html::begin_list();

    const auto studioInfo = juce::String::fromUTF8(m_sources.general.m_studio_info.get().c_str());
    if (studioInfo.isNotEmpty())
    {
        const auto label = Html::key(cutSheetItemName(ItemId::StudioInfo));
        // Text of several lines, or text that starts with < and ends with >, keeps its layout in a
        // preformatted item. It is escaped in either case, so tags in it are displayed and not
        // applied.
        const bool preformatted = studioInfo.containsChar('\n') || (studioInfo.startsWith("<") && studioInfo.endsWith(">"));
        html << (preformatted ? Html::list_item_preformatted(label + Html::preformatted(Html::escape(studioInfo)))
                              : Html::list_item(label + Html::value(Html::escape(studioInfo))));
    }

    // The entries point at the metadata items, so their order here is the order on the sheet; an
    // item with empty text gets no row.
    const std::pair<const Data::VxProjectDataString*, juce::Identifier> entries[] = {
        {&metadata.m_project_number, Resources::TextIdDialogProjectInfoNumber},
        {&metadata.m_project_artist, Resources::TextIdDialogProjectInfoArtist},
        {&metadata.m_project_client, Resources::TextIdDialogProjectInfoClient}};
    for (const auto& [item, textId] : entries)
    {
        const auto text = item->get();
        if (!text.empty())
            html << Html::list_item(Html::key(Resources::translateText(textId)) + Html::value(cutSheetText(text)));
    }

    const auto comments = metadata.m_project_comments.get();
    // An empty comment counts as inline too, which keeps the block after the list from being
    // written for it.
    const bool commentsInline = comments.size() <= static_cast<std::size_t>(cutSheetCommentsInlineBytes);
    if (!comments.empty())
    {
        const auto label = Html::key(Resources::translateText(Resources::TextIdDialogProjectInfoComments));
        // For a long comment the list ends with the bare label, and the text follows in its own
        // block once the list is closed.
        html << Html::list_item(commentsInline ? label + Html::value(cutSheetText(comments)) : label);
    }
    html << Html::end_list();
    if (!commentsInline)
        html << Html::comment_block(cutSheetText(comments));
    return html + Html::end_page();
}

juce::String VxCutSheetWriter::generateParametersDescription() const
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return {};

    const auto& layout = m_sources.settings.m_layout;
    const auto& lathe = layout.m_lathe;
    const auto& record = layout.m_record;
    // Marks the two calibration labels that the footnote under that section explains; mark and
    // footnote have to carry the same number.
    const auto footnoteMark = Html::small(Html::sup("1)"));

    juce::String html = cutSheetSection(Resources::TextIdMainIssueWriterLathe,
                                        cutSheetChoiceRow(ItemId::LatheModel, lathe.m_lathe_model.get())
                                            + cutSheetChoiceRow(ItemId::PitchComputer, lathe.m_pitch_computer.get()));

    auto calibration = quantityRow(cutSheetItemName(ItemId::InputSensitivity) + footnoteMark, Quantity::Sensitivity,
                                   lathe.m_input_sensitivity.get().value());
    const auto velocityCalibration = lathe.m_velocity_calibration.get();
    calibration += cutSheetChoiceRow(cutSheetItemName(ItemId::VelocityCalibration) + footnoteMark, velocityCalibration);
    // The peak velocity is a setting of its own only under Custom, so the nested list appears for
    // no other calibration.
    if (velocityCalibration == Data::VxVelocityCalibration::Custom)
        calibration += Html::begin_list()
                       + quantityRow(cutSheetItemName(ItemId::PeakVelocity), Quantity::Velocity,
                                     lathe.m_peak_velocity.get().value())
                       + Html::end_list();
    html << cutSheetSection(Resources::TextIdDialogLayoutSettingsCalibrationGroup, calibration)
         << Html::footnote(Html::sup("1) ") + Resources::translateText(Resources::TextIdMainIssueWriterFootnote));

    auto recordRows = cutSheetChoiceRow(ItemId::RecordLayout, record.m_record_layout.get());
    // The four diameters are listed for a custom layout only; otherwise the name of the layout
    // stands for them.
    if (record.m_record_layout.get() == Data::VxRecordLayout::Custom)
    {
        recordRows += Html::begin_list();
        const std::pair<ItemId, const Data::VxProjectDataMillimeterRange*> diameters[] = {
            {ItemId::LeadInStartDiameter, &record.m_lead_in_start_diameter},
            {ItemId::LeadInEndDiameter, &record.m_lead_in_end_diameter},
            {ItemId::AudioEndDiameter, &record.m_audio_end_diameter},
            {ItemId::LockOutDiameter, &record.m_lock_out_diameter}};
        for (const auto& [id, item] : diameters)
            recordRows += quantityRow(cutSheetItemName(id), Quantity::Diameter, item->get().value());
        recordRows += Html::end_list();
    }
    recordRows += cutSheetChoiceRow(ItemId::PlaybackSpeed, record.m_playback_speed.get());
    html << cutSheetSection(Resources::TextIdMainIssueWriterRecord, recordRows) << grooveSections()
         << Html::horizontal_rule();
    return html;
}

// Takes no lock itself: generateParametersDescription() calls it after it has been granted read
// access. The pitch computer decides which settings are printed and how they are grouped, and one
// without a case gives an empty string, so that the sheet goes from the record section straight to
// the closing rule.
juce::String VxCutSheetWriter::grooveSections() const
{
    const auto& layout = m_sources.settings.m_layout;
    const auto& groove = layout.m_groove;
    const auto& pitch = layout.m_pitch_control;
    // Generic in the item, because widths, times, pitches and offsets may be held in different
    // types; all it needs is get().value().
    const auto row = [this](ItemId id, Quantity quantity, const auto& item) {
        return quantityRow(cutSheetItemName(id), quantity, item.get().value());
    };

    juce::String html;
    switch (layout.m_lathe.m_pitch_computer.get())
    {
        case Data::VxPitchComputer::VMS80:
        {
            html << cutSheetSection(Resources::TextIdMainIssueWriterGroove,
                                    row(ItemId::BasicWidth, Quantity::Width, groove.m_basic_width)
                                        + row(ItemId::SecondWidth, Quantity::Width, groove.m_second_width)
                                        + row(ItemId::MinLand, Quantity::Width, pitch.m_min_land));
            html << cutSheetSection(Resources::TextIdDialogLayoutSettingsMarkerGroup,
                                    row(ItemId::MarkerTime, Quantity::Time, groove.m_marker_time)
                                        + row(ItemId::MarkerPitch, Quantity::Pitch, groove.m_marker_pitch)
                                        + cutSheetSwitchRow(ItemId::MarkerSecondWidth, groove.m_marker_second_width.get()));
            const bool automation = pitch.m_automation_enabled.get();
            auto control = cutSheetSwitchRow(ItemId::AutomationEnabled, automation);
            // The depth reduction and both offsets are listed only while automation is on. When it
            // is off, the section consists of the single row saying NO.
            if (automation)
                control += row(ItemId::MinDepthReduction, Quantity::Width, pitch.m_min_depth_reduction)
                           + row(ItemId::VerticalOffset, Quantity::Offset, pitch.m_vertical_offset)
                           + row(ItemId::LateralOffset, Quantity::Offset, pitch.m_lateral_offset);
            html << cutSheetSection(Resources::TextIdMainIssueWriterPitchAndDepthControl, control);
            html << cutSheetSection(Resources::TextIdDialogLayoutSettingsLeadInGroup,
                                    cutSheetSwitchRow(ItemId::SafetyGroove, groove.m_safety_groove.get())
                                        + cutSheetSwitchRow(ItemId::LeadInSecondWidth, groove.m_lead_in_second_width.get()));
            html << cutSheetSection(Resources::TextIdDialogLayoutSettingsLeadOutGroup,
                                    row(ItemId::LeadOutPitch, Quantity::Pitch, groove.m_lead_out_pitch)
                                        + cutSheetSwitchRow(ItemId::LeadOutSecondWidth, groove.m_lead_out_second_width.get()));
            break;
        }
        case Data::VxPitchComputer::Pitch18:
        {
            // Three rows of this case, marker time, marker pitch and lead-in pitch, are labelled
            // with the dialog's texts instead of the item names that row() uses.
            const auto label = [](const juce::Identifier& textId) { return Resources::translateText(textId); };
            html << cutSheetSection(
                Resources::TextIdMainIssueWriterGroove,
                row(ItemId::BasicWidth, Quantity::Width, groove.m_basic_width)
                    + row(ItemId::MinLand, Quantity::Width, pitch.m_min_land)
                    + quantityRow(label(Resources::TextIdDialogLayoutSettingsMarkerTime), Quantity::Time,
                                  groove.m_marker_time.get().value())
                    + cutSheetSwitchRow(ItemId::MarkerSecondWidth, groove.m_marker_second_width.get())
                    + cutSheetSwitchRow(ItemId::SafetyGroove, groove.m_safety_groove.get()));
            // Lead-in pitch, lead-in revolutions and minimum width are printed for this pitch
            // computer only.
            html << cutSheetSection(
                Resources::TextIdDialogLayoutSettingsAdvancedGroup,
                quantityRow(label(Resources::TextIdDialogLayoutSettingsMarkerPitch), Quantity::Pitch,
                            groove.m_marker_pitch.get().value())
                    + quantityRow(label(Resources::TextIdDialogLayoutSettingsLeadInPitch), Quantity::Pitch,
                                  groove.m_lead_in_pitch.get().value())
                    + row(ItemId::LeadInRevolutions, Quantity::Revolutions, groove.m_lead_in_revolutions)
                    + row(ItemId::MinimumWidth, Quantity::Width, groove.m_minimum_width));
            // The depth reduction is listed here whatever the algorithm and mode are, unlike in
            // the case above, where it depends on automation.
            html << cutSheetSection(Resources::TextIdMainIssueWriterPitchAndDepthControl,
                                    cutSheetChoiceRow(ItemId::PitchControlAlgorithm, pitch.m_pitch_control_algorithm.get())
                                        + cutSheetChoiceRow(ItemId::PitchControlMode, pitch.m_pitch_control_mode.get())
                                        + row(ItemId::MinDepthReduction, Quantity::Width, pitch.m_min_depth_reduction));
            break;
        }
        default: break;
    }
    return html;
}

juce::String VxCutSheetWriter::generateTracksList() const
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return {};

    const auto& sides = m_sources.project.getSides();
    // A project without sides gets neither the heading nor an empty page.
    if (sides.empty())
        return {};

    juce::String html = Html::begin_page() + Html::h2(Resources::translateText(Resources::TextIdMainIssueWriterTracks));
    for (std::size_t s = 0; s < sides.size(); ++s)
    {
        const auto& side = sides[s];
        // The first side shares the page opened above with the heading, and each later side opens
        // its own. Every pass ends its page, so openings and endings stay paired.
        if (s > 0)
            html << Html::begin_page();
        html << "<h3>" << Html::escape(side.getLabel()) << "</h3>\n" << begin_tracks_table() << tracks_header_row();
        // Running position in samples from the start of the side. Tracks of 441,000 and 882,000
        // samples run from 0 to 441,000 and from 441,000 to 1,323,000: each end is the next start.
        int start = 0;
        int number = 1;
        for (const auto& track : side.getTracks())
        {
            const int length = track.getSampleCount();
            html << begin_row() << index_cell(juce::String(number++)) << title_cell(Html::escape(track.getTitle()))
                 << timestamp_cell(cutSheetTime(start));
            start += length;
            html << timestamp_cell(cutSheetTime(start)) << timestamp_cell(cutSheetTime(length)) << end_row();
        }
        // The total is the count stored in the side's metadata, not the sum gathered in start.
        html << total_row(cutSheetTime(side.getMetadata().m_audio_sample_count.get())) << end_table()
             << Html::footnote(Resources::translateText(Resources::TextIdMainIssueWriterTimeBase)) << Html::end_page();
    }
    return html;
}

juce::String VxCutSheetWriter::begin_tracks_table() { return "<table class='tracks'>\n"; }
juce::String VxCutSheetWriter::end_table() { return "</table>\n"; }
juce::String VxCutSheetWriter::begin_row() { return "<tr>\n"; }
juce::String VxCutSheetWriter::end_row() { return "</tr>\n"; }

juce::String VxCutSheetWriter::tracks_header_row()
{
    // Five columns, in the order in which generateTracksList() writes the cells of a row; a column
    // added here needs a cell there and in total_row().
    return "<tr>\n<th class='index'>#</th>\n<th class='title'>"
           + Resources::translateText(Resources::TextIdMainIssueWriterTitle) + "</th>\n<th class='timestamp'>"
           + Resources::translateText(Resources::TextIdMainIssueWriterStart) + "</th>\n<th class='timestamp'>"
           + Resources::translateText(Resources::TextIdMainIssueWriterEnd) + "</th>\n<th class='timestamp'>"
           + Resources::translateText(Resources::TextIdMainIssueWriterDuration) + "</th>\n</tr>\n";
}

juce::String VxCutSheetWriter::index_cell(const juce::String& text) { return "<td class='index'>" + text + "</td>\n"; }
// The cell helpers insert their text unchanged, so the caller has to escape it, as
// generateTracksList() does with the title.
juce::String VxCutSheetWriter::title_cell(const juce::String& text) { return "<td class='title'>" + text + "</td>\n"; }

juce::String VxCutSheetWriter::timestamp_cell(const juce::String& text)
{
    return "<td class='timestamp'>" + text + "</td>\n";
}

juce::String VxCutSheetWriter::total_row(const juce::String& text)
{
    // Three empty cells move the word Total into the fourth column, which puts the sum in the
    // fifth, under the durations.
    return "<tr>\n<td></td>\n<td></td>\n<td></td>\n<td class='summary'>Total</td><td class='timestamp'>" + text
           + "</td>\n</tr>\n";
}
} // namespace VX::FileHandling
