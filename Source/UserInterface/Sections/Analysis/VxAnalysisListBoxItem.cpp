/*
 * Shows one analysis issue as a list row made of labels over a painted background and level icon.
 * setIssue() picks the translated texts for the issue's parameter and level, fills the labels,
 * stores the level and lays the row out again. The level then drives paint(), and the duration
 * label's text drives resized(): when it is empty, the duration pair is hidden. Rows are reused
 * for other issues, so setIssue() and clear() have to reset whatever an earlier issue may have
 * left behind. The icon is placed from the title label's bounds, so painting relies on a layout
 * done before.
 */
#include "UserInterface/Sections/Analysis/VxAnalysisListBoxItem.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>
#include <cmath>

namespace VX::UI
{
namespace
{
// U+202F is a narrow no-break space, which keeps a number and its unit together when the
// description wraps.
const juce::String analysisRowSeparator = juce::String::charToString(static_cast<juce::juce_wchar>(0x202F));

struct AnalysisRowTexts
{
    juce::String title;
    juce::String description;
    juce::String fix;
};

// The name completes the translation ID: "LandWidthErrorTitle" gives
// TextIdIssueCauseLandWidthErrorTitle.
juce::String analysisRowCauseText(const char* name)
{
    return Resources::translateText(juce::Identifier(juce::String("TextIdIssueCause") + name));
}

// For texts that quote a measured value; the placeholder name has to match the one in the
// translated text, which is why callers pass "MinValue" or "PeakValue".
juce::String analysisRowCauseText(const char* name, const char* placeholder, const juce::String& value)
{
    return Resources::translateAndReplaceSingle(juce::Identifier(juce::String("TextIdIssueCause") + name),
                                                {placeholder, value});
}

juce::String analysisRowFixText(const char* name)
{
    return Resources::translateText(juce::Identifier(juce::String("TextIdIssueFix") + name));
}

// Width and Land have separate texts for warnings and errors. Depth and Velocity have one set
// each, used whatever the level is.
AnalysisRowTexts analysisRowTextsFor(const Data::VxIssue& issue, bool metricUnits)
{
    using Data::VxAnalysisParameter;
    // Any level other than Warning takes the error texts; setIssue() has already turned away
    // Undefined.
    const bool warning = issue.m_issue_level.get() == Data::VxIssueLevel::Warning;
    const double peak = issue.m_issue_peak_value.get();
    // Meaningful for the three length parameters alone. Velocity formats the same peak value as a
    // speed instead.
    const juce::String length = VxAnalysisListBoxItem::formatLength(peak, metricUnits);

    switch (issue.m_analysis_parameter.get())
    {
        case VxAnalysisParameter::Width:
            if (warning)
                return {analysisRowCauseText("GrooveWidthWarningTitle"),
                        analysisRowCauseText("GrooveWidthWarningDescription", "MinValue", length),
                        analysisRowFixText("ReduceStereoWidthDescription")};
            // The error description quotes no value, unlike the one for the warning.
            return {analysisRowCauseText("GrooveWidthErrorTitle"),
                    analysisRowCauseText("GrooveWidthErrorDescription"),
                    analysisRowFixText("ReduceStereoWidthDescription")};
        case VxAnalysisParameter::Depth:
            return {analysisRowCauseText("GrooveDepthWarningTitle"),
                    analysisRowCauseText("GrooveDepthWarningDescription", "PeakValue", length),
                    analysisRowFixText("ReduceStereoWidthDescription")};
        case VxAnalysisParameter::Land:
            if (warning)
                return {analysisRowCauseText("LandWidthWarningTitle"),
                        analysisRowCauseText("LandWidthWarningDescription", "MinValue", length),
                        analysisRowFixText("IncreaseLandDescription")};
            return {analysisRowCauseText("LandWidthErrorTitle"), analysisRowCauseText("LandWidthErrorDescription"),
                    analysisRowFixText("IncreaseLandDescription")};
        case VxAnalysisParameter::Velocity:
            return {analysisRowCauseText("NeedleVelocityWarningTitle"),
                    analysisRowCauseText("NeedleVelocityWarningDescription", "PeakValue",
                                         VxAnalysisListBoxItem::formatVelocity(peak)),
                    analysisRowFixText("ReduceTrebleDescription")};
    }
    // Reached by a parameter that has no case above, so the row shows visible marks rather than
    // stale text.
    return {"??", "??", "??"};
}

// A minimum scale of 1 stops the label from squeezing its text horizontally, so the digits keep
// the same width in all rows.
void setUpAnalysisValueLabel(juce::Label& label, juce::Colour colour)
{
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(juce::Justification::centredRight);
    label.setMinimumHorizontalScale(1.0f);
}
} // namespace

VxAnalysisListBoxItem::VxAnalysisListBoxItem()
{
    setInterceptsMouseClicks(false, false);
    for (auto* label : {&m_title_label, &m_start_caption_label, &m_duration_caption_label, &m_start_label,
                        &m_duration_label, &m_description_label})
    {
        addAndMakeVisible(*label);
        label->setInterceptsMouseClicks(false, false);
    }
    m_title_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
    setUpAnalysisValueLabel(m_start_label, m_style->getColour(Style::VxColourId::TextBright));
    setUpAnalysisValueLabel(m_duration_label, m_style->getColour(Style::VxColourId::TextBright));
    setUpAnalysisValueLabel(m_start_caption_label, m_style->getColour(Style::VxColourId::Neutral));
    // Just a starting value: setIssue() switches this caption between "start" and "at", and
    // clear() empties it.
    m_start_caption_label.setText(Resources::translateText("TextIdMainAnalysisSectionStart"),
                                  juce::dontSendNotification);
    setUpAnalysisValueLabel(m_duration_caption_label, m_style->getColour(Style::VxColourId::Neutral));
    // Set once and left alone afterwards; resized() hides the caption when there is no duration to
    // go with it.
    m_duration_caption_label.setText(Resources::translateText("TextIdMainAnalysisSectionDuration"),
                                     juce::dontSendNotification);
    m_description_label.setMinimumHorizontalScale(1.0f);
}

VxAnalysisListBoxItem::~VxAnalysisListBoxItem() = default;

// One decimal in both units: 0.0508 mm becomes 50.8 µm, or 0.0508 / 0.0254 = 2.0 mil.
juce::String VxAnalysisListBoxItem::formatLength(double millimetres, bool metricUnits)
{
    // The unit goes through CharPointer_UTF8 because juce::String expects plain ASCII from an
    // ordinary character literal.
    if (metricUnits)
        return juce::String(millimetres * 1000.0, 1) + analysisRowSeparator + juce::String(juce::CharPointer_UTF8("\xc2\xb5m"));
    return juce::String(millimetres / 0.0254, 1) + analysisRowSeparator + "mil";
}

juce::String VxAnalysisListBoxItem::formatVelocity(double centimetresPerSecond)
{
    return juce::String(centimetresPerSecond, 1) + analysisRowSeparator + "cm/s";
}

void VxAnalysisListBoxItem::setIssue(const Data::VxIssue& issue, bool metricUnits)
{
    // A row that is reused for an issue without a level must not keep showing the issue it had before.
    if (issue.m_issue_level.get() == Data::VxIssueLevel::Undefined)
    {
        clear();
        return;
    }

    const auto texts = analysisRowTextsFor(issue, metricUnits);
    const juce::String levelText = Resources::translateEnumValue(issue.m_issue_level.get());
    // The line break makes two lines, level above title, and resized() reserves two font heights
    // for them.
    m_title_label.setText(levelText + "\n" + texts.title, juce::dontSendNotification);
    m_description_label.setText(texts.description + " " + texts.fix, juce::dontSendNotification);

    const int start = issue.m_start_sample.get();
    // Counted in samples: start 1000 and stop 1500 give 500, shown as a duration.
    const int length = issue.m_stop_sample.get() - start;
    m_start_label.setText(Util::VxStringConverter::samplesToTimeString(start, false), juce::dontSendNotification);
    // A stretch of 0 or 1 samples counts as a single moment and gets the "at" caption. The empty
    // duration text set here is what tells resized() to hide the duration pair.
    if (length < 2)
    {
        m_start_caption_label.setText(Resources::translateText("TextIdMainAnalysisSectionAt"),
                                      juce::dontSendNotification);
        m_duration_label.setText({}, juce::dontSendNotification);
    }
    else
    {
        // Has to be set again, because the row may have shown a single moment or been cleared
        // before.
        m_start_caption_label.setText(Resources::translateText("TextIdMainAnalysisSectionStart"),
                                      juce::dontSendNotification);
        m_duration_label.setText(Util::VxStringConverter::samplesToTimeString(length, false), juce::dontSendNotification);
    }
    m_level = issue.m_issue_level.get();
    // The captions' widths and the duration pair depend on the texts just set.
    resized();
    // The labels redraw themselves when their text changes, but the background and icon belong to
    // the row and depend on m_level.
    repaint();
}

// Leaves m_selected as it is, since the selection is set separately through setSelected().
void VxAnalysisListBoxItem::clear()
{
    for (auto* label : {&m_title_label, &m_start_label, &m_duration_label, &m_description_label})
        label->setText({}, juce::dontSendNotification);
    m_start_caption_label.setText({}, juce::dontSendNotification);
    m_level = Data::VxIssueLevel::Undefined;
    resized();
    repaint();
}

void VxAnalysisListBoxItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    repaint();
}

void VxAnalysisListBoxItem::paint(juce::Graphics& g)
{
    if (m_level == Data::VxIssueLevel::Undefined)
        return;

    // Selection raises the brightness by 30 percent, capped at full: 0.5 becomes 0.65, and 0.9
    // would give 1.17 and stays at 1.0.
    auto background = m_style->getColour(Style::VxColourId::RowBackground);
    if (m_selected)
        background = background.withBrightness(std::min(1.0f, background.getBrightness() * 1.3f));
    g.setColour(background);
    // The inset of 1.5 pixels on each side takes 3 from width and height, so a row smaller than
    // that is clamped to zero instead of going negative.
    g.fillRoundedRectangle(1.5f, 1.5f, std::max(0.0f, getWidth() - 3.0f), std::max(0.0f, getHeight() - 3.0f), 3.0f);

    const float rowHeight = m_style->getDimension(Style::VxDimensionId::ListRowHeight);
    const float spacing = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const auto iconId = m_level == Data::VxIssueLevel::Warning ? Style::VxDrawableId::Warning
                                                               : Style::VxDrawableId::Error;
    // Without a drawable for the level the row still shows its background and texts.
    if (const auto& icon = m_style->getDrawable(iconId))
    {
        const int side = static_cast<int>(rowHeight);
        // Centres the icon on the title label: with the title at y 9 and 32 high and a row height
        // of 24, y is 9 + 16 - 12 = 13.
        const int y = static_cast<int>(m_title_label.getY() + m_title_label.getHeight() / 2 - rowHeight * 0.5f);
        icon->drawWithin(g, juce::Rectangle<int>(static_cast<int>(spacing), y, side, side).toFloat(),
                         juce::RectanglePlacement::fillDestination, 1.0f);
    }
}

// The order matters: the start time is placed first, because its caption and the duration hang on
// it, and the title comes before the description, which takes its position and height from it.
void VxAnalysisListBoxItem::resized()
{
    const float s = m_style->getDimension(Style::VxDimensionId::ListRowHeight);
    const float m = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const float d = m_style->getDimension(Style::VxDimensionId::Spacing);
    const int w = getWidth();
    const int h = getHeight();

    const juce::Font startFont = m_start_label.getFont();
    // Leaves room for the icon, which starts at m and is s wide: with m = 5 and s = 24 it ends at
    // 29 and the text begins at 30.
    const int left = juce::roundToInt(m * 1.2f + s);
    const int fh = juce::roundToInt(startFont.getHeight());
    // Puts the middle of the first text line at m + s / 2: with s = 24, m = 5 and a font height of
    // 16 the top is 12 + 5 - 8 = 9.
    const int top = juce::roundToInt(s * 0.5f + m - startFont.getHeight() * 0.5f);
    // Measured from a sample text and not from the actual time, so the time columns have the same
    // width in all rows with this font.
    const int tw = static_cast<int>(startFont.getStringWidthFloat("00:00.000"));

    // The widths are measured from the bare text, so a label's default border would take space the
    // text needs.
    m_start_label.setBorderSize(juce::BorderSize<int>(0));
    m_start_label.setSize(tw, fh);
    VxLayout::relative(this, m_start_label, AlignRightEdge | AlignTopEdge, d, static_cast<float>(top));

    auto captionWidth = [](juce::Label& label) {
        return static_cast<int>(label.getFont().getStringWidthFloat(label.getText()));
    };
    m_start_caption_label.setBorderSize(juce::BorderSize<int>(0));
    m_start_caption_label.setSize(captionWidth(m_start_caption_label), fh);
    VxLayout::relative(m_start_label, m_start_caption_label, AttachLeft | AlignBottomEdge, m, 0.0f);

    // The text serves as the flag, so setIssue() and clear() must set it before they call
    // resized().
    const bool hasDuration = m_duration_label.getText().isNotEmpty();
    m_duration_label.setVisible(hasDuration);
    m_duration_caption_label.setVisible(hasDuration);
    if (hasDuration)
    {
        m_duration_label.setBorderSize(juce::BorderSize<int>(0));
        m_duration_label.setSize(tw, fh);
        VxLayout::relative(m_start_label, m_duration_label, AttachBelow | AlignRightEdge, 0.0f, 0.0f);
        m_duration_caption_label.setBorderSize(juce::BorderSize<int>(0));
        m_duration_caption_label.setSize(captionWidth(m_duration_caption_label), fh);
        VxLayout::relative(m_duration_label, m_duration_caption_label, AttachLeft | AlignBottomEdge, m, 0.0f);
    }

    // Takes what the indent, the time column and a gap leave over: 300 - 30 - 60 - 5 = 205, and
    // zero on a row too narrow for that.
    m_title_label.setSize(std::max(0, static_cast<int>((w - left - tw) - m)),
                          2 * juce::roundToInt(m_title_label.getFont().getHeight()));
    VxLayout::relative(this, m_title_label, AlignLeftEdge | AlignTopEdge, static_cast<float>(left),
                       static_cast<float>(top));

    // Uses the title's final position and height: with h = 100, a title at y 9 and 32 high and m =
    // 5, the height is 100 - 32 - 9 - 10 = 49.
    m_description_label.setSize(
        std::max(0, static_cast<int>((w - left) - 2 * m)),
        std::max(0, static_cast<int>((h - m_title_label.getHeight() - m_title_label.getY()) - 2 * m)));
    VxLayout::relative(m_title_label, m_description_label, AttachBelow | AlignLeftEdge, 0.0f, 0.0f);
}
} // namespace VX::UI
