/*
 * Checks the colour legend of the scope: the name and unit of the shown parameter, the two
 * threshold values at the ends of a gradient bar, and the bar's painting. The fixture stores
 * thresholds and display units in the project data, and update reads them there, so a test changes
 * the settings first and then calls update. That one call sets the texts, places the labels and
 * fits the component's width.
 */
#include "UserInterface/Sections/Scope/ScopeOverlayFixture.h"

#include "UserInterface/Sections/Scope/VxScopeLegend.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

namespace
{
using VX::Data::VxAnalysisParameter;
using VX::Data::VxDisplayUnits;
using VX::UI::VxScopeLegend;

// The legend puts its units in square brackets, unlike the rows of the details panel.
const std::string legendMicrometres = "[" + (juce::String(juce::CharPointer_UTF8("\xc2\xb5")) + "m]").toStdString();

class ScopeLegendTest : public Quorvin::Test::ScopeOverlayFixture
{
protected:
    ScopeLegendTest()
    {
        setThresholds(0.025, 0.075, 0.01, 10.0, 0.05);
        // Position and height have to outlast an update; the width of 250 is replaced by what the
        // texts need.
        m_legend.setBounds(10, 260, 250, 30);
    }

    static std::string text(const juce::Label& label) { return label.getText().toStdString(); }

    int textWidth(const juce::Label& label) const
    {
        // Rounded up, because a label narrower than its text by a fraction of a pixel would
        // shorten or squeeze it.
        return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
    }

    VxScopeLegend m_legend;
};

TEST_F(ScopeLegendTest, TextsPerParameterInBothUnitSystems)
{
    struct LegendCase
    {
        VxDisplayUnits units;
        VxAnalysisParameter parameter;
        std::string name;
        std::string left;
        std::string right;
        std::string unit;
    };
    // The left value is the harmless end of the scale, the right one the threshold. Width runs
    // from the 0.05 mm groove width to the 0.025 mm minimum, depth from half that width to 0.075
    // mm, land from twice the minimum to 0.01 mm. Mils are millimetres ÷ 0.0254, so 0.05 mm reads
    // 1.97. Velocity has the same texts in both systems.
    const LegendCase table[] = {
        {VxDisplayUnits::Metric, VxAnalysisParameter::Width, "Groove Width", "50", "25", legendMicrometres},
        {VxDisplayUnits::Metric, VxAnalysisParameter::Depth, "Groove Depth", "25", "75", legendMicrometres},
        {VxDisplayUnits::Metric, VxAnalysisParameter::Land, "Land", "20", "10", legendMicrometres},
        {VxDisplayUnits::Metric, VxAnalysisParameter::Velocity, "Stylus Velocity", "0", "10", "[cm/s]"},
        {VxDisplayUnits::Imperial, VxAnalysisParameter::Width, "Groove Width", "1.97", "0.98", "[mil]"},
        {VxDisplayUnits::Imperial, VxAnalysisParameter::Depth, "Groove Depth", "0.98", "2.95", "[mil]"},
        {VxDisplayUnits::Imperial, VxAnalysisParameter::Land, "Land", "0.79", "0.39", "[mil]"},
        {VxDisplayUnits::Imperial, VxAnalysisParameter::Velocity, "Stylus Velocity", "0", "10", "[cm/s]"},
    };
    for (const auto& entry : table)
    {
        setDisplayUnits(entry.units);
        m_legend.update(entry.parameter);
        EXPECT_EQ(text(m_legend.getNameLabel()), entry.name);
        EXPECT_EQ(text(m_legend.getLeftValueLabel()), entry.left) << entry.name;
        EXPECT_EQ(text(m_legend.getRightValueLabel()), entry.right) << entry.name;
        EXPECT_EQ(text(m_legend.getUnitLabel()), entry.unit) << entry.name;
    }
}

// Depth and land print as general numbers (62.5, 27.75, 7.5); width and velocity as whole numbers cut toward zero, where
// 0.029 mm counts as 29 µm although 0.029 × 1000 lands just below 29 in binary.
TEST_F(ScopeLegendTest, GeneralAndTruncatedNumbers)
{
    // The width of 0.0555 mm is 55.5 µm and is cut to 55, yet its half prints in full as 27.75 in
    // the depth legend. Land shows 7.5 and its double, 15, and the velocity of 12.9 is cut to 12.
    setThresholds(0.029, 0.0625, 0.0075, 12.9, 0.0555);
    m_legend.update(VxAnalysisParameter::Width);
    EXPECT_EQ(text(m_legend.getLeftValueLabel()), "55");
    EXPECT_EQ(text(m_legend.getRightValueLabel()), "29");
    m_legend.update(VxAnalysisParameter::Depth);
    EXPECT_EQ(text(m_legend.getLeftValueLabel()), "27.75");
    EXPECT_EQ(text(m_legend.getRightValueLabel()), "62.5");
    m_legend.update(VxAnalysisParameter::Land);
    EXPECT_EQ(text(m_legend.getLeftValueLabel()), "15");
    EXPECT_EQ(text(m_legend.getRightValueLabel()), "7.5");
    m_legend.update(VxAnalysisParameter::Velocity);
    EXPECT_EQ(text(m_legend.getRightValueLabel()), "12");
}

// Labels sized to their texts; the name right of the bar, the unit after it, the values over the bar's ends;
// the legend as wide as its texts need.
TEST_F(ScopeLegendTest, LayoutFollowsTheTexts)
{
    m_legend.update(VxAnalysisParameter::Land);
    // References to the labels, so the same names give the new sizes after the later updates.
    const auto& name = m_legend.getNameLabel();
    const auto& unit = m_legend.getUnitLabel();
    const auto& left = m_legend.getLeftValueLabel();
    const auto& right = m_legend.getRightValueLabel();
    const int landWidth = m_legend.getWidth();

    EXPECT_EQ(name.getWidth(), textWidth(name));
    EXPECT_EQ(name.getHeight(), static_cast<int>(name.getFont().getHeight()));
    // The bar covers x from 10 to 110, and the name follows 5 pixels after it. The value labels
    // sit 5 pixels inside the bar's ends, at 15 and 105.
    EXPECT_EQ(name.getPosition(), juce::Point<int>(115, (30 - name.getHeight()) / 2));
    EXPECT_EQ(unit.getPosition(), juce::Point<int>(name.getRight() + 5, name.getY()));
    EXPECT_EQ(unit.getWidth(), textWidth(unit));
    EXPECT_EQ(right.getRight(), 105);
    EXPECT_EQ(left.getX(), 15);
    EXPECT_EQ(left.getY(), name.getY());
    // The unit ends at 115 + name + 5 + unit, which leaves 20 pixels free at the right: 140 plus
    // the two text widths.
    EXPECT_EQ(landWidth, 40 + name.getWidth() + 100 + unit.getWidth());
    EXPECT_EQ(m_legend.getPosition(), juce::Point<int>(10, 260));
    EXPECT_EQ(m_legend.getHeight(), 30);
    EXPECT_EQ(m_legend.getBarRectangle(), juce::Rectangle<float>(10.0f, 7.5f, 100.0f, 15.0f));

    // A longer name widens the legend, and going back to the short one must narrow it again.
    m_legend.update(VxAnalysisParameter::Velocity);
    EXPECT_EQ(m_legend.getWidth(), 40 + name.getWidth() + 100 + unit.getWidth());
    EXPECT_GT(m_legend.getWidth(), landWidth);
    m_legend.update(VxAnalysisParameter::Land);
    EXPECT_EQ(m_legend.getWidth(), landWidth);
}

TEST_F(ScopeLegendTest, BusyProjectDataKeepsTheTextsAndAnUnknownParameterOnlyTheName)
{
    m_legend.update(VxAnalysisParameter::Land);
    {
        Quorvin::Test::ScopeBusyProjectData busy;
        m_legend.update(VxAnalysisParameter::Velocity);
    }
    // Had the update gone through, the name would read Stylus Velocity.
    EXPECT_EQ(text(m_legend.getNameLabel()), "Land");
    EXPECT_EQ(text(m_legend.getRightValueLabel()), "10");

    // No enumerator has the value 7. The name falls back to a text identifier, while values and
    // unit keep what Land left there.
    m_legend.update(static_cast<VxAnalysisParameter>(7));
    EXPECT_EQ(text(m_legend.getNameLabel()), "TextIdEnumVxAnalysisParameter");
    EXPECT_EQ(text(m_legend.getLeftValueLabel()), "20");
    EXPECT_EQ(text(m_legend.getUnitLabel()), legendMicrometres);
}

// The strip behind the texts and the bar's gradient from the low colour at its left end to the high colour at
// its right end.
TEST_F(ScopeLegendTest, PaintsTheStripAndTheGradientBar)
{
    juce::Component scope;
    scope.setSize(400, 300);
    scope.addAndMakeVisible(m_legend);
    m_legend.update(VxAnalysisParameter::Width);
    // At scale 1 an image pixel equals a component pixel, so the bar fills the columns 10 to 109.
    const auto image = m_legend.createComponentSnapshot(m_legend.getLocalBounds(), false, 1.0f);
    const auto& gradient = m_style.getColourGradient(VX::UI::Style::VxColourId::ValueGradient);
    const auto strip = m_style.getColour(VX::UI::Style::VxColourId::HighlightFill1);

    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    // Leaves 8 steps per channel for rounding and for the slope of the gradient inside a pixel;
    // alpha is not compared.
    const auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) <= 8 && std::abs(a.getGreen() - b.getGreen()) <= 8
               && std::abs(a.getBlue() - b.getBlue()) <= 8;
    };
    // 0xB2 is 178 of 255, a strip of about 70 % opacity, while the corner at (0, 0) stays clear.
    EXPECT_EQ(image.getPixelAt(5, 3).getAlpha(), 0xB2);
    EXPECT_TRUE(near(image.getPixelAt(5, 3), strip));
    EXPECT_TRUE(near(image.getPixelAt(10, 15), gradient.getColourAtPosition(0.0)));
    EXPECT_TRUE(near(image.getPixelAt(109, 15), gradient.getColourAtPosition(1.0)));
    EXPECT_TRUE(near(image.getPixelAt(60, 15), gradient.getColourAtPosition(0.5)));
    // The legend belongs to the fixture and outlives the local parent, so it is taken out before
    // the parent is destroyed.
    m_legend.getParentComponent()->removeChildComponent(&m_legend);
}
} // namespace
