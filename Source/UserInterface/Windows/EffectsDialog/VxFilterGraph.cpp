/*
 * Draws frequency response curves over a grid of frequency and level lines. The constructor works
 * out both grids and their labels once, from the sample rate, and painting then walks each grid
 * and its labels by the same index. Each paint takes the plot area from the current bounds and
 * font and maps values to pixels through levelToY and frequencyToX, so grid lines and curves share
 * one scale. The curves are held apart from the grids, and a replaced curve shows at the next
 * paint.
 */
#include "UserInterface/Windows/EffectsDialog/VxFilterGraph.h"

#include "UserInterface/Appearance/VxStyleIds.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VX::UI
{
namespace
{
constexpr float filterGraphLowestLevel = -24.0f;
constexpr float filterGraphHighestLevel = 24.0f;
constexpr float filterGraphLevelStep = 3.0f;
constexpr int filterGraphTickLength = 5;
constexpr int filterGraphLabelGap = 3;
constexpr juce::uint32 filterGraphPlotColour = 0xff000000;

bool isLabelledGridFrequency(float frequency)
{
    static constexpr std::array<float, 13> labelled{10.0f,   20.0f,   50.0f,    100.0f,   200.0f,   500.0f,  1000.0f,
                                                    2000.0f, 5000.0f, 10000.0f, 20000.0f, 50000.0f, 100000.0f};
    // The exact comparison works because the grid values are whole numbers that a float holds
    // without rounding; a frequency with a rounding error would go unlabelled.
    return std::find(labelled.begin(), labelled.end(), frequency) != labelled.end();
}

// Gives "50" for 50 Hz and "20k" for 20000 Hz. A line such as 30 Hz gets an empty text rather than
// no entry, which keeps labels and lines at the same index.
juce::String gridFrequencyLabel(float frequency)
{
    if (!isLabelledGridFrequency(frequency))
        return {};
    if (frequency < 1000.0f)
        return juce::String(juce::roundToInt(frequency));
    return juce::String(juce::roundToInt(frequency / 1000.0f)) + "k";
}

// Pixel coordinates of a curve point: cut to whole pixels, and kept finite so that the cut is defined.
int curvePixel(float coordinate)
{
    constexpr float limit = 1.0e6f;
    // std::clamp would pass NaN through, so it gets its own case and lands a million pixels out,
    // where the clip region hides it.
    if (std::isnan(coordinate))
        return static_cast<int>(limit);
    return static_cast<int>(std::clamp(coordinate, -limit, limit));
}
} // namespace

VxFilterGraph::VxFilterGraph(double sampleRate)
{
    buildFrequencyGrid(sampleRate);
    buildLevelGrid();
}

void VxFilterGraph::buildFrequencyGrid(double sampleRate)
{
    // The negated test turns away NaN as well as zero and negative rates, none of which log10
    // below could use.
    if (!(sampleRate > 0.0))
        return;
    const double half = sampleRate / 2.0;
    // For 44100 Hz the half is 22050 and decades is 5, so the bases are 10, 100, 1000 and 10000.
    // The last base adds only 20000, as 30000 exceeds the half; with the closing line at 22050
    // that makes 30 lines.
    const int decades = static_cast<int>(std::ceil(std::log10(sampleRate)));
    for (int p = 1; p < decades; ++p)
    {
        const auto base = static_cast<float>(std::pow(10.0, p));
        // A rate of 15 Hz stops here at once, as 7.5 lies below 10. Only the closing line is then
        // added, and hasFrequencyAxis stays false.
        if (half < base)
            break;
        m_frequency_grid.add(base);
        for (int i = 2; i <= 9 && static_cast<double>(i) * base <= half; ++i)
            m_frequency_grid.add(static_cast<float>(i) * base);
    }
    for (const auto frequency : m_frequency_grid)
        m_frequency_labels.add(gridFrequencyLabel(frequency));
    // Added after the label loop because this line carries the unit instead of a number. The
    // leading blanks push "Hz" to the right, away from a close neighbour such as 20k beside 22050.
    m_frequency_grid.add(static_cast<float>(half));
    m_frequency_labels.add(juce::String::charToString(juce::juce_wchar(0x00a0)) + "    Hz");
}

void VxFilterGraph::buildLevelGrid()
{
    const auto dash = Util::VxStringConverter::getUTF8Character(Util::VxUTF8Character::EnDash);
    // Multiples of 3 are exact in a float, so the loop reaches +24 and gives 17 levels. A step
    // that rounds, such as 0.1, could miss the last one.
    for (float level = filterGraphLowestLevel; level <= filterGraphHighestLevel; level += filterGraphLevelStep)
    {
        m_db_grid.add(level);
        const int whole = juce::roundToInt(level);
        juce::String left;
        juce::String right;
        // Only multiples of 6 get a text: 3 stays empty, 6 reads "+6" on both sides, and 0 reads
        // "0" on the left but "0 dB" on the right.
        if (whole % 6 == 0)
        {
            if (whole < 0)
                left = dash + juce::String(-whole);
            else if (whole == 0)
                left = "0";
            else
                left = "+" + juce::String(whole);
            right = whole == 0 ? juce::String("0 dB") : left;
        }
        m_left_db_labels.add(left);
        m_right_db_labels.add(right);
    }
}

void VxFilterGraph::setMainCurve(const juce::Array<double>& frequencies, const juce::Array<double>& levels)
{
    m_main_frequencies = frequencies;
    m_main_levels = levels;
}

void VxFilterGraph::setSecondCurve(const juce::Array<double>& frequencies, const juce::Array<double>& levels)
{
    m_second_frequencies = frequencies;
    m_second_levels = levels;
}

juce::Font VxFilterGraph::graphFont() const
{
    return m_style->getFont(Style::VxFontId::Tiny);
}

int VxFilterGraph::levelLabelWidth(const juce::Font& font) const
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat("0 dB")));
}

juce::Rectangle<int> VxFilterGraph::getPlotArea() const
{
    const auto font = graphFont();
    const int side = levelLabelWidth(font) + filterGraphLabelGap;
    auto plot = getLocalBounds();
    plot.removeFromLeft(side);
    plot.removeFromRight(side);
    plot.removeFromBottom(static_cast<int>(font.getHeight()) + filterGraphLabelGap);
    return plot;
}

float VxFilterGraph::levelToY(double level, const juce::Rectangle<int>& plot) const
{
    // Keeps 15 pixels free above and below: in a plot 230 high at y 0, +24 dB maps to 15, 0 dB to
    // 115 and -24 dB to 215. Levels outside the range map past these points and are left to the
    // clipping in paintCurve.
    const double span = static_cast<double>(filterGraphHighestLevel - filterGraphLowestLevel);
    return static_cast<float>((filterGraphHighestLevel - level) * (plot.getHeight() - 30) / span + plot.getY() +
                              15.0);
}

float VxFilterGraph::frequencyToX(double frequency, const juce::Rectangle<int>& plot) const
{
    const double left = plot.getX() + 10.0;
    if (!hasFrequencyAxis())
        return static_cast<float>(left);
    const double lowest = m_frequency_grid.getFirst();
    const double highest = m_frequency_grid.getLast();
    // Holds low frequencies at the left end and keeps zero and negative values away from log10.
    if (frequency <= lowest)
        return static_cast<float>(left);
    // Equal ratios take equal widths. With a grid from 10 to 100000 Hz and a plot 420 wide at x 0,
    // 1000 Hz has a share of 2/4 and lands at 210.
    const double share = (std::log10(frequency) - std::log10(lowest)) / (std::log10(highest) - std::log10(lowest));
    return static_cast<float>(share * (plot.getWidth() - 20) + left);
}

void VxFilterGraph::paint(juce::Graphics& g)
{
    const auto font = graphFont();
    const auto plot = getPlotArea();
    g.setColour(juce::Colour(filterGraphPlotColour));
    g.fillRect(plot);
    g.setFont(font);
    paintLevelGrid(g, plot, font);
    paintFrequencyGrid(g, plot, font);
    // Drawn before the main curve, so that the main curve lies on top where the two cross.
    paintCurve(g, plot, m_second_frequencies, m_second_levels, m_style->getColour(Style::VxColourId::CurveGreen),
               1.0f);
    paintCurve(g, plot, m_main_frequencies, m_main_levels, m_style->getColour(Style::VxColourId::CurveBlue), 1.5f);
}

void VxFilterGraph::paintLevelLine(juce::Graphics& g, const juce::Rectangle<int>& plot, int y, int thickness) const
{
    g.setColour(m_style->getColour(Style::VxColourId::Grey22));
    g.fillRect(plot.getX(), y, plot.getWidth(), thickness);
    // The ticks overpaint both ends of the line just drawn, so they have to come after it.
    g.setColour(m_style->getColour(Style::VxColourId::Grey75Alt));
    g.fillRect(plot.getX(), y, filterGraphTickLength, thickness);
    g.fillRect(plot.getRight() - filterGraphTickLength, y, filterGraphTickLength, thickness);
}

void VxFilterGraph::paintLevelGrid(juce::Graphics& g, const juce::Rectangle<int>& plot, const juce::Font& font) const
{
    const int labelWidth = levelLabelWidth(font);
    const int fontHeight = static_cast<int>(font.getHeight());
    for (int i = 0; i < m_db_grid.size(); ++i)
    {
        const float y = levelToY(m_db_grid[i], plot);
        paintLevelLine(g, plot, static_cast<int>(y), 1);
        const int top = static_cast<int>(y - static_cast<float>(fontHeight) / 2.0f + 1.0f);
        g.setColour(m_style->getColour(Style::VxColourId::Grey75Alt));
        g.drawText(m_left_db_labels[i], plot.getX() - labelWidth - filterGraphLabelGap, top, labelWidth, fontHeight,
                   juce::Justification::centredRight, false);
        g.drawText(m_right_db_labels[i], plot.getRight() + filterGraphLabelGap, top, labelWidth, fontHeight,
                   juce::Justification::centredLeft, false);
    }
    // Repaints the 0 dB line over its thin version and the pixel row above it, so that it stands
    // out from the other levels.
    paintLevelLine(g, plot, static_cast<int>(levelToY(0.0, plot)) - 1, 2);
}

void VxFilterGraph::paintFrequencyGrid(juce::Graphics& g, const juce::Rectangle<int>& plot,
                                       const juce::Font& font) const
{
    const int labelWidth = static_cast<int>(std::ceil(font.getStringWidthFloat("20 kHz")));
    const int fontHeight = static_cast<int>(font.getHeight());
    for (int i = 0; i < m_frequency_grid.size(); ++i)
    {
        const float x = frequencyToX(m_frequency_grid[i], plot);
        const int column = static_cast<int>(x);
        g.setColour(m_style->getColour(Style::VxColourId::Grey22));
        g.fillRect(column, plot.getY(), 1, plot.getHeight());
        g.setColour(m_style->getColour(Style::VxColourId::Grey75Alt));
        g.fillRect(column, plot.getBottom() - filterGraphTickLength, 1, filterGraphTickLength);
        g.drawText(m_frequency_labels[i], static_cast<int>(x - static_cast<float>(labelWidth) / 2.0f),
                   plot.getBottom() + filterGraphLabelGap, labelWidth, fontHeight, juce::Justification::centredTop,
                   false);
    }
}

void VxFilterGraph::paintCurve(juce::Graphics& g, const juce::Rectangle<int>& plot,
                               const juce::Array<double>& frequencies, const juce::Array<double>& levels,
                               juce::Colour colour, float thickness) const
{
    // Without two grid lines the logarithmic axis has no span to map onto.
    const int count = std::min(frequencies.size(), levels.size());
    if (count == 0 || !hasFrequencyAxis())
        return;
    juce::Path path;
    int column = curvePixel(frequencyToX(frequencies[0], plot));
    path.startNewSubPath(static_cast<float>(column), static_cast<float>(curvePixel(levelToY(levels[0], plot))));
    bool hasSegments = false;
    for (int i = 1; i < count; ++i)
    {
        const int next = curvePixel(frequencyToX(frequencies[i], plot));
        // Keeps the first point of a run that falls in one pixel column: x values 50.2, 50.7 and
        // 51.1 give columns 50, 50 and 51, and the second point is dropped. A dense list of rising
        // frequencies thus adds no more than one point per column.
        if (next == column)
            continue;
        column = next;
        path.lineTo(static_cast<float>(column), static_cast<float>(curvePixel(levelToY(levels[i], plot))));
        hasSegments = true;
    }
    if (!hasSegments)
        return;
    // Puts the clip region back on return; without it the reduced region would also cut whatever
    // is painted next.
    const juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(plot);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace VX::UI
