/*
 * Checks the style's colours, fonts, dimensions and drawables against expected values, its
 * painters against rendered pixels, and the way a component finds the registered style. Most tests
 * share a fixture whose constructor takes the style to Initializing, which fills its tables before
 * a test body reads them. Tests about missing entries swap the reaction to failed checks for a
 * recorder, so a getter can go on to throw and both effects can be counted. The run level and
 * registry tests build their own style, because they need it in a state the fixture has already
 * passed.
 */
#include "UserInterface/Appearance/VxStyle.h"
#include "UserInterface/VxUIComponent.h"

#include "InterfaceManagement/InterfaceManager.h"

#include "Support/LogCapture.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using VX::UI::Style::VxColourId;
using VX::UI::Style::VxDimensionId;
using VX::UI::Style::VxDrawableId;
using VX::UI::Style::VxFontId;
using VX::UI::Style::VxStyle;
using VX::Util::VxAssertionControl;
using VX::Util::VxAssertionMode;
using VX::Util::VxTemporaryAssertionModeChanger;

namespace
{
// Records the expressions of failed checks instead of reacting to them.
class StyleAssertionRecorder
{
public:
    // The mode has to be UserAction for the pushed action to be the reaction. With it a failed
    // check returns to the getter, which lets the tests see the exception that follows.
    StyleAssertionRecorder() : m_mode(VxAssertionMode::UserAction)
    {
        // The action keeps a pointer to this recorder, so the object has to stay where it was
        // built. The push is in the constructor body because m_expressions, declared last, exists
        // by then.
        VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { m_expressions.emplace_back(expression); });
    }
    // A destructor body runs before the members are destroyed, so the action is gone before the
    // vector it writes to.
    ~StyleAssertionRecorder() { VxAssertionControl::popUserAction(); }

    // This is a live view of the list: it grows with later failures. Tests that want a baseline
    // copy the size, not the reference.
    const std::vector<std::string>& expressions() const { return m_expressions; }

private:
    Quorvin::Test::LogCapture m_log;
    VxTemporaryAssertionModeChanger m_mode;
    std::vector<std::string> m_expressions;
};

// Writes the script to a temporary file, runs it and returns what it printed. If the interpreter
// can't be started the result is an empty string, so callers have to check the output before
// relying on it.
juce::String runPython(const juce::String& script)
{
    const auto file = juce::File::createTempFile(".py");
    file.replaceWithText(script);
    juce::ChildProcess python;
    juce::String output;
    // Debian's interpreter, and only what the script prints: a wrapper script in front of it may complain on
    // standard error when an earlier test of the process has removed the working folder.
    if (python.start(juce::StringArray{"/usr/bin/python3", file.getFullPathName()}, juce::ChildProcess::wantStdOut))
    {
        // Reading comes before waiting: it drains the pipe until the script closes it. Waiting
        // first could stall a script whose output fills the pipe, until the 10 second limit.
        output = python.readAllProcessOutput();
        python.waitForProcessToFinish(10000);
    }
    file.deleteFile();
    return output;
}

// Member order matters here. JUCE is started before the style is built and shut down after it is
// destroyed, as the style holds fonts and drawables that depend on it.
class VxStyleTest : public testing::Test
{
protected:
    VxStyleTest() { m_style.setRunLevel(Interfaceable::Initializing); }

    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VxStyle m_style;
};

// The colours re-derived independently: literal values, greys as HSV from white with rounding half to even,
// colour 21 at alpha 0.5 and colour 31 as colour 2 at full saturation.
TEST_F(VxStyleTest, ColoursMatchAnIndependentDerivation)
{
    // The script prints one "id value" pair per line, the value as decimal ARGB. In the table a
    // float means a grey brightness and an integer a finished colour, so a grey must be written
    // with a decimal point. Halves go to the even neighbour: 0.5 * 255 = 127.5 gives 128 (0x80),
    // 0.3 * 255 = 76.5 gives 76 (0x4C).
    const auto output = runPython(R"(
import colorsys
grey = lambda b: [round(c * 255) for c in colorsys.hsv_to_rgb(0.0, 0.0, b)]
literal = lambda v: v
table = {1: 0xFFD8D852, 2: 0xFF79C4E4, 3: 0.5, 4: 0xFF1B1B1B, 5: 0xFF1A1A1A, 6: 0xFF1C1C1C, 7: 0.2, 8: 0.2,
         9: 0.3, 10: 0.25, 11: 0.35, 12: 0.05, 13: 0.25, 14: 0.3, 15: 0.15, 16: 0.75, 17: 0xFF272727,
         18: 0xFF101010, 19: 0xFF1A1A1A, 20: 0xFF000000, 22: 0.15, 23: 0.1, 24: 0.75, 25: 0.85, 26: 0.35,
         27: 0.75, 28: 0.25, 29: 0.2, 30: 0.25, 32: 0xFF02A67B, 33: 0.22, 34: 0.75, 35: 0xFFE10B0B, 36: 0.35,
         37: 0.2, 38: 0xFFD8D852, 39: 0xFFDBAD03, 40: 0xFFE10B0B}
def argb(a, rgb):
    return (a << 24) | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]
for cid in range(1, 41):
    if cid == 21:
        value = argb(round(0.5 * 255), [0x57, 0x57, 0x32])
    elif cid == 31:
        h, s, v = colorsys.rgb_to_hsv(0x79 / 255, 0xC4 / 255, 0xE4 / 255)
        value = argb(255, [round(c * 255) for c in colorsys.hsv_to_rgb(h, 1.0, v)])
    elif isinstance(table[cid], float):
        value = argb(255, grey(table[cid]))
    else:
        value = table[cid]
    print(cid, value)
)");
    auto lines = juce::StringArray::fromLines(output.trim());
    // Stops the test when Python failed or printed too little. Without it an empty output would
    // leave the loop with nothing to compare and the derivation would seem to pass.
    ASSERT_EQ(lines.size(), 40) << output;
    for (const auto& line : lines)
    {
        const auto id = line.upToFirstOccurrenceOf(" ", false, false).getIntValue();
        // The value is read as 64 bits and then narrowed, since an opaque colour exceeds a signed
        // 32-bit integer: 0xFF000000 is 4278190080.
        const auto expected = static_cast<juce::uint32>(line.fromFirstOccurrenceOf(" ", false, false).getLargeIntValue());
        EXPECT_EQ(m_style.getColour(static_cast<VxColourId>(id)).getARGB(), expected) << "colour " << id;
    }
    // The values the table states, as a check of the derivation above.
    EXPECT_EQ(m_style.getColour(VxColourId::HighlightOutline1).getARGB(), 0x80575732u);
    // Full saturation takes the smallest channel to zero and keeps the largest. From 79C4E4, red
    // becomes 0, blue stays E4 (228), and green is (196 - 121) / (228 - 121) * 228 = 159.8,
    // rounded to 160 or A0.
    EXPECT_EQ(m_style.getColour(VxColourId::CurveBlue).getARGB(), 0xFF00A0E4u);
    EXPECT_EQ(m_style.getColour(VxColourId::Neutral).getARGB(), 0xFF808080u);
    // These share brightness 0.2: 0.2 * 255 = 51, which is 0x33 in each channel.
    for (auto id : {VxColourId::AlertBackground, VxColourId::FrameFill, VxColourId::WaveformDark, VxColourId::RowBackground})
        EXPECT_EQ(m_style.getColour(id).getARGB(), 0xFF333333u);
}

TEST_F(VxStyleTest, GradientHasThreeStopsAtTheOrigin)
{
    // ValueGradient is a colour id too, but it is kept in the gradient table; getColour reports it
    // as missing.
    const auto& gradient = m_style.getColourGradient(VxColourId::ValueGradient);
    ASSERT_EQ(gradient.getNumColours(), 3);
    const std::pair<double, juce::uint32> stops[] = {{0.0, 0xFF004079}, {0.5, 0xFF5DDF7D}, {1.0, 0xFFE42513}};
    for (int index = 0; index < 3; ++index)
    {
        EXPECT_DOUBLE_EQ(gradient.getColourPosition(index), stops[index].first);
        EXPECT_EQ(gradient.getColour(index).getARGB(), stops[index].second);
    }
    // Both end points stay at (0, 0), so the stored gradient carries stops but no direction or
    // length.
    EXPECT_EQ(gradient.point1, juce::Point<float>());
    EXPECT_EQ(gradient.point2, juce::Point<float>());
    EXPECT_FALSE(gradient.isRadial);
}

TEST_F(VxStyleTest, FontsHaveTheirTypefaceAndPointHeight)
{
    struct FontCase
    {
        const char* style;
        const char* family;
        float points;
    };
    // The row number is the font id, starting at 0, so the order must follow the values of
    // VxFontId. A new font needs a row here, a higher loop limit, and a new missing id in
    // MissingIdsAreReportedAndThrow, which uses 22.
    const FontCase table[] = {
        {"ExtraCondensed SemiBold", "Noto Sans Display", 24}, {"ExtraCondensed SemiBold", "Noto Sans Display", 18},
        {"SemiBold", "Noto Sans Display", 12}, {"Regular", "Noto Sans Display", 11}, {"Regular", "Noto Sans Display", 10},
        {"Regular", "Noto Mono", 11},          {"Regular", "Noto Sans Display", 10}, {"Regular", "Noto Sans Display", 11},
        {"SemiBold", "Noto Sans Display", 14}, {"Regular", "Noto Sans Display", 11}, {"Medium", "Noto Sans Display", 14},
        {"Regular", "Noto Sans Display", 10},  {"Medium", "Noto Sans Display", 11},  {"Regular", "Noto Sans Display", 11},
        {"Regular", "Noto Mono", 11},          {"Regular", "Noto Mono", 18},         {"Regular", "Noto Mono", 24},
        {"Regular", "Noto Sans Display", 9},   {"Medium", "Noto Sans Display", 10},  {"Regular", "Noto Sans Display", 10},
        {"Regular", "Noto Sans Display", 10},  {"Regular", "Noto Sans Display", 12},
    };
    for (int id = 0; id < 22; ++id)
    {
        const auto& font = m_style.getFont(static_cast<VxFontId>(id));
        const auto typeface = font.getTypefacePtr();
        ASSERT_NE(typeface, nullptr);
        EXPECT_EQ(typeface->getName(), table[id].family) << "font " << id;
        // Spaces are dropped on both sides, so "ExtraCondensed SemiBold" and
        // "ExtraCondensedSemiBold" count as the same style.
        EXPECT_EQ(typeface->getStyle().removeCharacters(" "), juce::String(table[id].style).removeCharacters(" "))
            << "font " << id;
        // Compares points rather than JUCE's own font height, which is a different measure. The
        // tolerance absorbs the float conversion between the two.
        EXPECT_NEAR(font.getHeightInPoints(), table[id].points, 1e-3) << "font " << id;
        // The weight comes from the typeface itself, so even the SemiBold entries must not report
        // bold.
        EXPECT_FALSE(font.isBold() || font.isItalic() || font.isUnderlined()) << "font " << id;
    }
}

TEST_F(VxStyleTest, DefaultTypefaceIsNewOnEveryCall)
{
    // Both results are held at once, so the second typeface can't reuse the address of a released
    // first one and the pointer comparison is meaningful.
    const auto first = m_style.getDefaultTypeface();
    const auto second = m_style.getDefaultTypeface();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getName(), "Noto Sans Display");
    EXPECT_EQ(first->getStyle(), second->getStyle());
    EXPECT_EQ(first->getStyle(), "Regular");
}

TEST_F(VxStyleTest, DimensionsAndTheMainWindowSize)
{
    // Dimension ids start at 1, hence the id - 1 below. Exact comparison works because whole
    // numbers of this size and 1.5 have exact float values.
    const float table[] = {1280, 2000, 1.5f, 25, 20, 10, 5, 320, 30, 100, 25, 23,
                           15,   21,   24,   240, 23, 30, 20, 14, 14, 25, 300};
    for (int id = 1; id <= 23; ++id)
        EXPECT_EQ(m_style.getDimension(static_cast<VxDimensionId>(id)), table[id - 1]) << "dimension " << id;
    const auto width = m_style.getDimension(VxDimensionId::MainWindowWidth);
    // 1280 / 1.5 = 853.33, which rounds to 853.
    EXPECT_EQ(juce::roundToInt(width / m_style.getDimension(VxDimensionId::MainWindowAspectRatio)), 853);
}

TEST_F(VxStyleTest, DrawablesAreParsedInTheirSizes)
{
    for (int id = 1; id <= 45; ++id)
    {
        const auto& drawable = m_style.getDrawable(static_cast<VxDrawableId>(id));
        ASSERT_NE(drawable, nullptr) << "icon " << id;
        const auto bounds = drawable->getDrawableBounds();
        // Icons are 15 by 15 except Open, which may be 16 wide, and the two lock icons, which may
        // be 16 high. The sizes act as upper limits, so a drawing that fills less of its box
        // passes.
        const auto expectedWidth = id == static_cast<int>(VxDrawableId::Open) ? 16.0f : 15.0f;
        const auto expectedHeight =
            (id == static_cast<int>(VxDrawableId::Locked) || id == static_cast<int>(VxDrawableId::Unlocked)) ? 16.0f : 15.0f;
        EXPECT_FALSE(bounds.isEmpty()) << "icon " << id;
        EXPECT_LE(bounds.getRight(), expectedWidth + 0.01f) << "icon " << id;
        EXPECT_LE(bounds.getBottom(), expectedHeight + 0.01f) << "icon " << id;
        // Black on transparent: a rendering holds no other colour than black.
        juce::Image image(juce::Image::ARGB, 32, 32, true);
        {
            juce::Graphics g(image);
            // At scale 2 the largest side of 16 units becomes 32 pixels, just filling the image.
            // The Graphics ends with its block, before the pixels are read.
            drawable->draw(g, 1.0f, juce::AffineTransform::scale(2.0f));
        }
        bool inked = false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                inked = inked || pixel.getAlpha() > 0;
                if (pixel.getAlpha() > 0)
                {
                    // The OR of the channels is zero only if each one is zero. ASSERT leaves the
                    // test at the first coloured pixel instead of reporting up to 1024 of them.
                    ASSERT_EQ(pixel.getRed() | pixel.getGreen() | pixel.getBlue(), 0) << "icon " << id;
                }
            }
        EXPECT_TRUE(inked) << "icon " << id;
    }

    const std::pair<VxDrawableId, juce::Rectangle<int>> pictures[] = {
        {VxDrawableId::ToneArm, {256, 960}},         {VxDrawableId::TwelveInchDisc, {1180, 1180}},
        {VxDrawableId::TenInchDisc, {1180, 1180}},   {VxDrawableId::SevenInchDisc, {1180, 1180}},
        {VxDrawableId::AboutLogo, {600, 600}},
    };
    for (const auto& [id, size] : pictures)
    {
        // The cast gives null unless the drawable is itself a DrawableImage, so a picture wrapped
        // in another drawable fails at the next check.
        const auto* image = dynamic_cast<juce::DrawableImage*>(m_style.getDrawable(id).get());
        ASSERT_NE(image, nullptr) << "picture " << static_cast<int>(id);
        EXPECT_EQ(image->getImage().getBounds(), size) << "picture " << static_cast<int>(id);
    }
}

// The three discs share one scale: 1180 px for 330 mm, the record's edge where its diameter puts it.
TEST_F(VxStyleTest, DiscPicturesShareOneScale)
{
    const std::pair<VxDrawableId, double> discs[] = {
        {VxDrawableId::TwelveInchDisc, 302.0}, {VxDrawableId::TenInchDisc, 250.0}, {VxDrawableId::SevenInchDisc, 175.0}};
    for (const auto& [id, diameter] : discs)
    {
        const auto image = dynamic_cast<juce::DrawableImage*>(m_style.getDrawable(id).get())->getImage();
        // 590 is the centre of the 1180 pixel picture. For 302 mm the radius is 151 * 1180 / 330 =
        // 539.9 pixels, putting the edge at 1130; 250 mm gives 1037 and 175 mm gives 903.
        const int edge = juce::roundToInt(590.0 + diameter / 2.0 * 1180.0 / 330.0);
        // Samples lie 3 pixels either side of the edge, clear of its smoothed pixels. The outer
        // one must also equal the background in the last column, 1179.
        EXPECT_NE(image.getPixelAt(edge - 3, 590), image.getPixelAt(edge + 3, 590)) << diameter;
        EXPECT_EQ(image.getPixelAt(edge + 3, 590), image.getPixelAt(590 + 589, 590)) << diameter;
    }
}

// Compares the default typeface with the installed font file by name, ascent and the width of a
// sample text, not byte by byte. The test needs that file on the machine and stops if it can't be
// loaded.
TEST(VxStyleResources, FontsAreTheDebianFilesUnchanged)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VxStyle style;
    style.initialise();
    const auto debian = juce::File("/usr/share/fonts/truetype/noto/NotoSansDisplay-Regular.ttf");
    juce::MemoryBlock expected;
    ASSERT_TRUE(debian.loadFileAsData(expected));
    const auto typeface = style.getDefaultTypeface();
    const auto fromFile = juce::Typeface::createSystemTypefaceFor(expected.getData(), expected.getSize());
    EXPECT_EQ(typeface->getName(), fromFile->getName());
    EXPECT_FLOAT_EQ(typeface->getAscent(), fromFile->getAscent());
    EXPECT_FLOAT_EQ(typeface->getStringWidth("Quorvin 1234"), fromFile->getStringWidth("Quorvin 1234"));
}

TEST_F(VxStyleTest, MissingIdsAreReportedAndThrow)
{
    StyleAssertionRecorder recorder;
    // Each row pairs a lookup with the source text of the check it must fail, so renaming a table
    // member or rewording a check in the style breaks this test. Dimensions 0 and 24 are the
    // neighbours of the valid range 1 to 23.
    const std::vector<std::pair<std::function<void()>, std::string>> table = {
        {[this] { m_style.getColour(VxColourId::ValueGradient); }, "m_colours.find(id) != m_colours.end()"},
        {[this] { m_style.getColourGradient(VxColourId::Accent); },
         "m_colour_gradients.find(id) != m_colour_gradients.end()"},
        {[this] { m_style.getFont(static_cast<VxFontId>(22)); }, "m_fonts.find(id) != m_fonts.end()"},
        {[this] { m_style.getDimension(static_cast<VxDimensionId>(0)); }, "m_dimensions.find(id) != m_dimensions.end()"},
        {[this] { m_style.getDimension(static_cast<VxDimensionId>(24)); }, "m_dimensions.find(id) != m_dimensions.end()"},
        {[this] { m_style.getDrawable(static_cast<VxDrawableId>(51)); }, "m_drawables.find(id) != m_drawables.end()"},
    };
    for (const auto& [call, expression] : table)
    {
        // The count before the call shows that a lookup reports exactly once, not merely that the
        // last text matches.
        const auto before = recorder.expressions().size();
        EXPECT_THROW(call(), std::out_of_range) << expression;
        ASSERT_EQ(recorder.expressions().size(), before + 1) << expression;
        EXPECT_EQ(recorder.expressions().back(), expression);
    }
}

// Neither Running nor Unknown builds the tables, and the two calls together record a single failed
// check. The lookups afterwards must still throw, adding one record each.
TEST(VxStyleRunLevels, RunningBeforeInitializingLeavesEveryTableEmpty)
{
    juce::ScopedJuceInitialiser_GUI juce;
    StyleAssertionRecorder recorder;
    VxStyle style;
    style.setRunLevel(Interfaceable::Running);
    style.setRunLevel(Interfaceable::Unknown);
    EXPECT_THAT(recorder.expressions(), testing::ElementsAre("!\"case not handled.\""));
    const auto reported = recorder.expressions().size();
    EXPECT_THROW(style.getColour(VxColourId::Accent), std::out_of_range);
    EXPECT_THROW(style.getColourGradient(VxColourId::ValueGradient), std::out_of_range);
    EXPECT_THROW(style.getFont(VxFontId::Title), std::out_of_range);
    EXPECT_THROW(style.getDimension(VxDimensionId::Spacing), std::out_of_range);
    EXPECT_THROW(style.getDrawable(VxDrawableId::Info), std::out_of_range);
    EXPECT_EQ(recorder.expressions().size(), reported + 5);

    // Initializing builds; Shutdown keeps the tables, and a second build replaces no entry.
    style.setRunLevel(Interfaceable::Initializing);
    // Addresses are kept, not values: if the second build replaced an entry, references that
    // callers took earlier would dangle.
    const auto* icon = style.getDrawable(VxDrawableId::Info).get();
    const auto* font = &style.getFont(VxFontId::Title);
    style.setRunLevel(Interfaceable::Shutdown);
    style.initialise();
    EXPECT_EQ(style.getDrawable(VxDrawableId::Info).get(), icon);
    EXPECT_EQ(&style.getFont(VxFontId::Title), font);
    // The count is unchanged since the five failed lookups, so building, shutting down, building
    // again and the lookups between them failed no check.
    EXPECT_EQ(recorder.expressions().size(), reported + 5);
}

// Painters, checked pixel by pixel in an image.
class VxStyleFrameTest : public VxStyleTest
{
protected:
    // Runs a painter on a cleared 40 by 40 image and returns it. Alpha 0 in the result therefore
    // means the painter didn't touch that pixel.
    juce::Image paint(const std::function<void(juce::Graphics&)>& painter)
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        painter(g);
        return image;
    }

    juce::uint32 colour(VxColourId id) const { return m_style.getColour(id).getARGB(); }
};

TEST_F(VxStyleFrameTest, SeparatorIsOneRowAlongTheTop)
{
    // The rectangle spans columns 5 to 24 and rows 10 to 17, yet just row 10 may be painted. The
    // probes sit on the first and last column and one pixel beyond each side of the line.
    const auto image = paint([this](juce::Graphics& g) { m_style.drawSeparator(g, {5.0f, 10.0f, 20.0f, 8.0f}); });
    EXPECT_EQ(image.getPixelAt(5, 10).getARGB(), colour(VxColourId::FrameFill));
    EXPECT_EQ(image.getPixelAt(24, 10).getARGB(), colour(VxColourId::FrameFill));
    EXPECT_EQ(image.getPixelAt(25, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(4, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(10, 11).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(10, 9).getAlpha(), 0);
}

TEST_F(VxStyleFrameTest, RaisedFrameIsDarkThenLightAroundTheFill)
{
    const auto image = paint([this](juce::Graphics& g) { m_style.drawRaisedFrame(g, {0.0f, 0.0f, 40.0f, 40.0f}); });
    // From the edge inwards come one dark pixel, one light pixel, then the fill. The probes at 39
    // and 38 check the same order from the bottom.
    EXPECT_EQ(image.getPixelAt(0, 20).getARGB(), colour(VxColourId::FrameDark));
    EXPECT_EQ(image.getPixelAt(1, 20).getARGB(), colour(VxColourId::FrameLight));
    EXPECT_EQ(image.getPixelAt(2, 20).getARGB(), colour(VxColourId::FrameFill));
    EXPECT_EQ(image.getPixelAt(20, 39).getARGB(), colour(VxColourId::FrameDark));
    EXPECT_EQ(image.getPixelAt(20, 38).getARGB(), colour(VxColourId::FrameLight));
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), colour(VxColourId::FrameFill));
}

TEST_F(VxStyleFrameTest, SunkenFrameIsThreeNestedEllipses)
{
    const auto image = paint([this](juce::Graphics& g) { m_style.drawSunkenFrame(g, {0.0f, 0.0f, 40.0f, 40.0f}); });
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    // The top of the ellipse covers this pixel partly, so its alpha is just required to be above
    // 0, and red may be off by 1 from rounding at partial alpha.
    EXPECT_NEAR(image.getPixelAt(20, 0).getRed(), m_style.getColour(VxColourId::FrameDark).getRed(), 1);
    EXPECT_GT(image.getPixelAt(20, 0).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(2, 20).getARGB(), colour(VxColourId::FrameLight));
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), colour(VxColourId::FrameFill));
}

TEST_F(VxStyleFrameTest, HighlightFrameUsesItsVariants)
{
    for (juce::uint8 outline = 0; outline < 3; ++outline)
        for (juce::uint8 fill = 0; fill < 3; ++fill)
        {
            const auto image = paint([&](juce::Graphics& g) {
                // The opaque white backing shows through wherever the frame leaves a gap, which
                // would spoil the colours expected below.
                g.fillAll(juce::Colours::white);
                m_style.drawHighlightFrame(g, {0.0f, 0.0f, 40.0f, 40.0f}, outline, fill);
            });
            // The variants are offsets into the colour ids: fill 0 to 2 selects 17 to 19, outline
            // 0 to 2 selects 20 to 22. Renumbering those colours would change what the frame is
            // compared with.
            const auto fillColour = colour(static_cast<VxColourId>(17 + fill));
            const auto outlineColour = m_style.getColour(static_cast<VxColourId>(20 + outline));
            EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), fillColour) << int(outline) << int(fill);
            // The outline covers the outer pixel row over the fill.
            const auto expected = m_style.getColour(static_cast<VxColourId>(17 + fill)).overlaidWith(outlineColour);
            const auto edge = image.getPixelAt(20, 0);
            // Outline 1 is the half-transparent one, so the fill shows through: over fill 0, red
            // is about 87 * 128 / 255 + 39 * 127 / 255 = 63. The tolerance of 1 allows for
            // different rounding in the renderer.
            EXPECT_NEAR(edge.getRed(), expected.getRed(), 1) << int(outline) << int(fill);
            EXPECT_NEAR(edge.getGreen(), expected.getGreen(), 1) << int(outline) << int(fill);
            EXPECT_NEAR(edge.getBlue(), expected.getBlue(), 1) << int(outline) << int(fill);
        }
}
} // namespace

namespace
{
// Makes the style pointer inherited from the component readable, so the test can compare it with
// the registered object.
class StyledProbe : public VX::UI::VxUIComponent
{
public:
    VX::UI::Style::VxIStyle* style() const { return m_style; }
};

// A component reaches the registered style; without one its construction fails with the registry's error.
TEST(VxUIComponentTest, TakesTheRegisteredStyle)
{
    Quorvin::Test::LogCapture log;
    try
    {
        // Relies on no style being registered yet, so construction has to throw. Reaching the next
        // line is itself the failure.
        StyledProbe probe;
        ADD_FAILURE() << "constructed without a style";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& error)
    {
        EXPECT_THAT(error.getDescription(), testing::HasSubstr("Interface not found: class VX::UI::Style::VxIStyle"));
    }

    VxStyle style;
    // The style must be registered before the probe is built, as the lookup happens during
    // construction. It needs no Initializing here because just its address is compared.
    InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&style);
    const StyledProbe probe;
    EXPECT_EQ(probe.style(), &style);
    // The registered object is a local, so the entry is removed before it goes out of scope;
    // otherwise later tests could be handed a dangling pointer.
    InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
}
} // namespace
