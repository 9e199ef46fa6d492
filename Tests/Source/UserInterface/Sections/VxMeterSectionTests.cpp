#include "UserInterface/Sections/SectionTestSupport.h"
#include "UserInterface/StyledComponentFixture.h"

#include "UserInterface/Sections/Meter/VxMeterSection.h"

#include <cmath>
#include <optional>

namespace
{
using Quorvin::Test::pixelOf;
using VX::UI::VxMeterSection;
using VX::UI::Style::VxColourId;

class MeterSectionTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    // The size has to match the 50 by 300 image in snapshot() and the 300-row limit in
    // firstDrawnRow(); the expected rows in the tests depend on it too.
    MeterSectionTest() { m_meter.setSize(50, 300); }

    juce::Image snapshot()
    {
        juce::Image image(juce::Image::ARGB, 50, 300, true);
        juce::Graphics g(image);
        m_meter.paintEntireComponent(g, false);
        return image;
    }

    // Both channels get the same values. With the default peak of -1 no peak mark appears, so the
    // first drawn row is that of the level itself.
    void setLevels(float vu, float peak = -1.0f)
    {
        m_audio.vu = {vu, vu};
        m_audio.peak = {peak, peak};
    }

    // The first row at or below `from` in the column where the snapshot differs from the pre-rendered background.
    std::optional<int> firstDrawnRow(const juce::Image& image, int x, int from) const
    {
        // Both images are read at the same coordinates, so the comparison relies on a background
        // with one pixel per component pixel.
        for (int y = from; y < 300; ++y)
            if (pixelOf(image, x, y) != pixelOf(m_meter.getBackground(), x, y))
                return y;
        return std::nullopt;
    }

    Quorvin::Test::LevelFeedingAudioController m_audio;
    // Declared between the controller and the meter: the controller is registered before the meter
    // is built, and the meter is gone before the registration ends.
    Quorvin::Test::ScopedInterface<VxIAudioController> m_audio_registration{m_audio};
    VxMeterSection m_meter;
};

TEST(MeterSectionGeometryTest, FramesAreasAndCaptionColumnAtBothScales)
{
    struct Case
    {
        float scale;
        juce::Rectangle<float> leftFrame, rightFrame;
        juce::Rectangle<int> leftArea, rightArea;
        float captionX, captionWidth;
    };
    // Frames are in image pixels, areas in component pixels. At scale 2 the image is 100 wide and
    // a bar 14 * 2 = 28, so the right frame starts at 100 - 28 = 72 while its area stays at 39.
    // The caption column is centred: 13.5 + 23 / 2 = 25 at scale 1 and 26 + 48 / 2 = 50 at scale
    // 2.
    const Case cases[] = {
        {1.0f, {0, 16, 14, 282}, {36, 16, 14, 282}, {3, 18, 8, 279}, {39, 18, 8, 279}, 13.5f, 23.0f},
        {2.0f, {0, 32, 28, 566}, {72, 32, 28, 566}, {3, 18, 8, 280}, {39, 18, 8, 280}, 26.0f, 48.0f},
        // A non-integral scale truncates the bar width; the areas are still in component pixels.
        {1.5f, {0, 24, 21, 424}, {54, 24, 21, 424}, {3, 18, 8, 280}, {39, 18, 8, 280}, 19.75f, 35.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        const auto geometry = VxMeterSection::computeGeometry(50, 300, c.scale);
        EXPECT_EQ(geometry.frames[0], c.leftFrame);
        EXPECT_EQ(geometry.frames[1], c.rightFrame);
        EXPECT_EQ(geometry.areas[0], c.leftArea);
        EXPECT_EQ(geometry.areas[1], c.rightArea);
        EXPECT_FLOAT_EQ(geometry.captionX, c.captionX);
        EXPECT_FLOAT_EQ(geometry.captionWidth, c.captionWidth);
    }
    // Too small for the frames: nothing turns negative.
    const auto tiny = VxMeterSection::computeGeometry(4, 10, 1.0f);
    EXPECT_GE(tiny.areas[0].getWidth(), 0);
    EXPECT_GE(tiny.areas[0].getHeight(), 0);
}

TEST_F(MeterSectionTest, LayoutPlacesTheAreasAndRendersTheBackgroundAtTheDisplayScale)
{
    EXPECT_EQ(m_meter.getChannelArea(0), juce::Rectangle<int>(3, 18, 8, 279));
    EXPECT_EQ(m_meter.getChannelArea(1), juce::Rectangle<int>(39, 18, 8, 279));
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint({0, 0});
    const double scale = display != nullptr ? display->scale : 1.0;
    RecordProperty("displayScale", juce::String(scale).toStdString());
    EXPECT_EQ(m_meter.getBackground().getWidth(), juce::roundToInt(50 * scale));
    EXPECT_EQ(m_meter.getBackground().getHeight(), juce::roundToInt(300 * scale));
    // Frame fill between the bars' outline and the level area, the captions, and nothing below the scale.
    const auto& background = m_meter.getBackground();
    const auto at = [&background, scale](float x, float y) {
        return pixelOf(background, static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_EQ(at(2.2f, 150.0f), argb(VxColourId::HighlightFill1));
    EXPECT_EQ(at(25.0f, 299.5f), 0u);
    const auto inkIn = [&background, scale](juce::Rectangle<float> box) {
        int ink = 0;
        // The box is given in component pixels and scaled here. Only pixels more than half opaque
        // count, so a faint smoothed edge is not taken for a caption.
        for (int y = static_cast<int>(box.getY() * scale); y < static_cast<int>(box.getBottom() * scale); ++y)
            for (int x = static_cast<int>(box.getX() * scale); x < static_cast<int>(box.getRight() * scale); ++x)
                ink += (pixelOf(background, x, y) >> 24) > 0x80 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkIn({14.0f, 0.0f, 22.0f, 14.0f}), 0) << "VU";
    EXPECT_GT(inkIn({0.0f, 0.0f, 14.0f, 14.0f}), 0) << "L";
    EXPECT_GT(inkIn({36.0f, 0.0f, 14.0f, 14.0f}), 0) << "R";
    EXPECT_GT(inkIn({14.0f, 20.0f, 22.0f, 20.0f}), 0) << "+3";
    EXPECT_EQ(inkIn({14.0f, 288.0f, 22.0f, 12.0f}), 0) << "below the -20 label";
}

TEST_F(MeterSectionTest, LevelsFillTheAreasFromTheBottomUpToTheirMark)
{
    struct Case
    {
        float vu;
        int firstRow;
    };
    // Area top 18, height 279: 1.0 reaches the 0 mark at 50/150, 1.42 and above 8/150, 0 keeps 0.02/1.5.
    const Case cases[] = {{1.0f, 18 + 93}, {1.42f, 18 + 15}, {3.0f, 18 + 15}, {0.0f, 18 + 275}, {0.5f, 18 + 186}};
    // One meter serves all the cases, and the latch set by 3.0 stays lit for those after it. For
    // 0.5 the bar is 0.5 / 1.5 of 279 = 93 rows high, which leaves 186 rows free above it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vu);
        setLevels(c.vu);
        const auto image = snapshot();
        // Below the clip latch's rows.
        EXPECT_EQ(firstDrawnRow(image, 6, 24), c.firstRow);
        EXPECT_EQ(firstDrawnRow(image, 42, 24), c.firstRow);
        // The area ends at 18 + 279 = 297, so row 296 is its last row.
        EXPECT_NE(pixelOf(image, 6, 296), pixelOf(m_meter.getBackground(), 6, 296));
        EXPECT_EQ(pixelOf(image, 6, 297), pixelOf(m_meter.getBackground(), 6, 297)) << "below the area";
    }
}

TEST_F(MeterSectionTest, StoppedPlaybackShowsNeutralAndPeakMarksSitAtTheirLevel)
{
    setLevels(-1.0f);
    auto image = snapshot();
    EXPECT_EQ(firstDrawnRow(image, 6, 0), 18 + 275);
    EXPECT_EQ(pixelOf(image, 6, 295), argb(VxColourId::Neutral));

    setLevels(0.0f, 1.0f);
    image = snapshot();
    // The peak mark is two rows high and starts where a level of 1.0 would: 18 + 93 = 111.
    EXPECT_EQ(firstDrawnRow(image, 6, 0), 111);
    EXPECT_EQ(pixelOf(image, 6, 111), argb(VxColourId::AccentSecondary));
    EXPECT_EQ(pixelOf(image, 6, 112), argb(VxColourId::AccentSecondary));
    EXPECT_EQ(pixelOf(image, 6, 113), pixelOf(m_meter.getBackground(), 6, 113));
}

TEST_F(MeterSectionTest, ClipLatchSetsAboveThreeDecibelsAndHoldsUntilAClick)
{
    const float plusThree = static_cast<float>(VxMeterSection::clipLevel);
    setLevels(plusThree);
    snapshot();
    EXPECT_FALSE(m_meter.isClipLatched(0));
    EXPECT_FALSE(m_meter.isClipLatched(1));

    // The latch needs a level strictly above the limit: the limit itself left it open, the next
    // larger float closes it, and only for its own channel.
    m_audio.vu = {0.5f, std::nextafter(plusThree, 2.0f)};
    snapshot();
    EXPECT_FALSE(m_meter.isClipLatched(0));
    EXPECT_TRUE(m_meter.isClipLatched(1));

    m_audio.vu = {0.1f, 0.1f};
    auto image = snapshot();
    EXPECT_TRUE(m_meter.isClipLatched(1)) << "stays after the level falls";
    EXPECT_EQ(pixelOf(image, 42, 21), argb(VxColourId::Error));
    EXPECT_EQ(pixelOf(image, 6, 21), pixelOf(m_meter.getBackground(), 6, 21));

    // Muted: the bars show MUTED only, and the latch keeps its state.
    m_audio.muted = true;
    m_audio.vu = {2.0f, 0.1f};
    m_audio.peak = {0.3f, 0.3f};
    image = snapshot();
    EXPECT_FALSE(m_meter.isClipLatched(0));
    EXPECT_TRUE(m_meter.isClipLatched(1));
    // A peak of 0.3 would put its mark at 18 + 279 - 0.3 / 1.5 * 279, about row 241, and cover row
    // 242 as well.
    EXPECT_EQ(pixelOf(image, 6, 242), argb(VxColourId::Error)) << "no peak mark";
    EXPECT_EQ(pixelOf(image, 6, 250), argb(VxColourId::Error)) << "no level";
    EXPECT_EQ(pixelOf(image, 6, 296), argb(VxColourId::Error));
    bool anyWhite = false;
    for (int y = 18 + 35; y < 18 + 115 && !anyWhite; ++y)
        for (int x = 3; x < 11; ++x)
            anyWhite = anyWhite || pixelOf(image, x, y) == 0xffffffffu;
    EXPECT_TRUE(anyWhite) << "the letters of MUTED";

    m_audio.muted = false;
    // The same 2.0 that was ignored while muted now sets the latch.
    m_audio.vu = {2.0f, 0.1f};
    snapshot();
    ASSERT_TRUE(m_meter.isClipLatched(0));
    {
        Quorvin::Test::MouseDriver mouse(m_meter);
        // The click lands between the two bars, above their frames, and still clears both latches.
        mouse.click({25.0f, 5.0f});
    }
    EXPECT_FALSE(m_meter.isClipLatched(0));
    EXPECT_FALSE(m_meter.isClipLatched(1));
}
} // namespace
