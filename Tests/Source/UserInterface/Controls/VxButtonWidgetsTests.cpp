/*
 * Paints the button controls into images and compares single pixels with the style's colours, and
 * drives the toggle buttons with simulated clicks to check state and callbacks. The drawing tests
 * mostly loop over a table: a row's state is set on the button, a new snapshot is taken, and
 * points inside and beside the painted shape are probed. The probe coordinates follow from the
 * size given to the button, so a changed size needs new ones. A pixel value of 0 means that
 * nothing was painted there.
 */
#include "UserInterface/StyledComponentFixture.h"

#include "UserInterface/Controls/VxAnalysisModeButton.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxSegmentedButton.h"
#include "UserInterface/Controls/VxSwitchButton.h"
#include "UserInterface/Controls/VxToggleButton.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

namespace
{
using Quorvin::Test::MouseDriver;
using Quorvin::Test::pixelOf;
using VX::UI::Style::VxColourId;

juce::Image snapshotOf(juce::Component& component)
{
    // The component is painted synchronously, and what a non-opaque one leaves unpainted stays
    // transparent. The image does not follow later changes, so a new one is needed after each
    // change of state.
    return component.createComponentSnapshot(component.getLocalBounds());
}

// A black square icon, 15 × 15, drawn as the style's icons are.
std::unique_ptr<juce::DrawablePath> blackSquareIcon()
{
    auto icon = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 15.0f, 15.0f);
    icon->setPath(square);
    icon->setFill(juce::Colours::black);
    return icon;
}

using VxButtonWidgetsTest = Quorvin::Test::StyledComponentFixture;

TEST_F(VxButtonWidgetsTest, ADrawableButtonDrawsItsIconRecolouredForItsState)
{
    VX::UI::VxDrawableButton button;
    button.setSize(40, 25);
    const auto icon = blackSquareIcon();
    button.setImages(icon.get(), 5);
    // The button got the icon before this change of fill, so if it drew the caller's object as it
    // stands, white would turn up in the snapshots.
    icon->setFill(juce::Colours::white);
    EXPECT_EQ(button.getName(), "DrawableButton");

    struct StateCase
    {
        const char* name;
        bool enabled;
        bool on;
        VxColourId colour;
    };
    // The last row is both disabled and on: being disabled decides the colour over the toggle
    // state.
    const StateCase table[] = {{"normal", true, false, VxColourId::Accent},
                               {"on", true, true, VxColourId::AccentSecondary},
                               {"disabled", false, true, VxColourId::Neutral}};
    for (const auto& state : table)
    {
        button.setEnabled(state.enabled);
        button.setToggleState(state.on, juce::dontSendNotification);
        const auto snapshot = snapshotOf(button);
        // The icon fills the square of the height less the inset: 5 to 20 on both axes.
        EXPECT_EQ(pixelOf(snapshot, 6, 6), argb(state.colour)) << state.name;
        EXPECT_EQ(pixelOf(snapshot, 19, 19), argb(state.colour)) << state.name;
        EXPECT_EQ(pixelOf(snapshot, 3, 12), 0u) << state.name;
        EXPECT_EQ(pixelOf(snapshot, 21, 12), 0u) << state.name;
    }
}

TEST_F(VxButtonWidgetsTest, ADrawableButtonWithoutIconsReportsItAndDrawsNothing)
{
    // The recorder has to exist before the button is built and painted to catch the failed check.
    // ElementsAre also demands that it is the only one.
    Quorvin::Test::FailedCheckRecorder checks;
    VX::UI::VxDrawableButton button;
    button.setSize(25, 25);
    const auto snapshot = snapshotOf(button);
    EXPECT_THAT(checks.expressions(), testing::ElementsAre("m_drawable[Disabled] != nullptr"));
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_EQ(pixelOf(snapshot, x, y), 0u) << x << ", " << y;
}

// A 25-high button draws its warning dot at (27, 14) and its error dot at (27, 6), both 6 × 6, only when enabled.
TEST_F(VxButtonWidgetsTest, AnAnalysisModeButtonShowsItsIssueDots)
{
    VX::UI::VxAnalysisModeButton button;
    button.setSize(40, 25);
    // With an inset of 3 the icon's square ends at x 22, so the probes from x 30 on see only the
    // dots.
    button.setImages(style().getDrawable(VX::UI::Style::VxDrawableId::Width).get(), 3);
    struct DotCase
    {
        bool warning;
        bool error;
        bool enabled;
    };
    // One button goes through all the rows, so the third also shows that the warning dot of the
    // second is gone again.
    const DotCase table[] = {{false, false, true}, {true, false, true}, {false, true, true},
                             {true, true, true},   {true, true, false}};
    for (const auto& dots : table)
    {
        button.setEnabled(dots.enabled);
        button.setIssueIndicators(dots.warning, dots.error);
        const auto snapshot = snapshotOf(button);
        const auto name = juce::String(dots.warning ? "warning " : "") + (dots.error ? "error " : "") +
                          (dots.enabled ? "enabled" : "disabled");
        // The probe is the dot's centre: 27 + 3 and 14 + 3 for the warning, 27 + 3 and 6 + 3 for
        // the error.
        EXPECT_EQ(pixelOf(snapshot, 30, 17), dots.warning && dots.enabled ? argb(VxColourId::Warning) : 0u) << name;
        EXPECT_EQ(pixelOf(snapshot, 30, 9), dots.error && dots.enabled ? argb(VxColourId::Error) : 0u) << name;
        // Outside the dots' squares nothing is drawn.
        EXPECT_EQ(pixelOf(snapshot, 35, 17), 0u) << name;
        EXPECT_EQ(pixelOf(snapshot, 30, 22), 0u) << name;
    }
}

// A 40-wide switch has its thumb at x 26 when on and at 0 when off; the track shows through on the other side.
TEST_F(VxButtonWidgetsTest, ASwitchMovesItsThumb)
{
    VX::UI::VxSwitchButton button;
    button.setSize(40, 20);
    EXPECT_EQ(button.getName(), "Switch");
    struct ThumbCase
    {
        bool on;
        VxColourId left;
        VxColourId right;
    };
    const ThumbCase table[] = {{true, VxColourId::Accent, VxColourId::FrameFill},
                               {false, VxColourId::FrameFill, VxColourId::Neutral}};
    for (const auto& thumb : table)
    {
        button.setToggleState(thumb.on, juce::dontSendNotification);
        const auto snapshot = snapshotOf(button);
        // x 7 and x 33 are the middles of the 14-wide thumb's two places, so one probe hits the
        // thumb and the other the track.
        EXPECT_EQ(pixelOf(snapshot, 7, 10), argb(thumb.left)) << thumb.on;
        EXPECT_EQ(pixelOf(snapshot, 33, 10), argb(thumb.right)) << thumb.on;
        // The thumb's edges: 26 to 40 when on, 0 to 14 when off; the inner track lies just beyond them.
        EXPECT_EQ(pixelOf(snapshot, thumb.on ? 28 : 11, 10), argb(VxColourId::FrameFill)) << thumb.on;
        // x 25 is the last pixel before the thumb at 26, and x 14 the first one after the thumb
        // that covers 0 to 13.
        EXPECT_EQ(pixelOf(snapshot, thumb.on ? 25 : 14, 10), argb(thumb.on ? VxColourId::Accent : VxColourId::Neutral))
            << thumb.on;
    }
}

TEST_F(VxButtonWidgetsTest, APlainClickSwitchesAToggleButton)
{
    VX::UI::VxToggleButton button("Loop");
    button.setSize(80, 25);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    MouseDriver mouse(button);
    // The box begins after the room kept for the focus mark.
    const juce::Point<float> box{12.0f, 12.0f};
    // Takes a new snapshot at each call, because an older image would still show the state before
    // the click.
    const auto dotColour = [&] { return pixelOf(snapshotOf(button), 12, 12); };
    EXPECT_NE(dotColour(), argb(VxColourId::Accent));

    mouse.click(box);
    EXPECT_TRUE(button.getToggleState());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dotColour(), argb(VxColourId::Accent)) << "the dot shows the state";

    mouse.click({50.0f, 12.0f});
    EXPECT_FALSE(button.getToggleState()) << "the text is part of the button";
    EXPECT_EQ(clicks, 2);
}

TEST_F(VxButtonWidgetsTest, APlainClickSwitchesARadioGroup)
{
    juce::Component row;
    row.setSize(200, 25);
    VX::UI::VxToggleButton first("First");
    VX::UI::VxToggleButton second("Second");
    for (auto* button : {&first, &second})
    {
        // JUCE applies a radio group among siblings with the same non-zero id, so both buttons
        // need this id and the same parent.
        button->setRadioGroupId(100);
        row.addAndMakeVisible(button);
    }
    first.setBounds(0, 0, 100, 25);
    second.setBounds(100, 0, 100, 25);
    first.setToggleState(true, juce::dontSendNotification);
    // The driver works on the row, so the points are in the row's coordinates: x 110 falls in the
    // second button, x 10 in the first.
    MouseDriver mouse(row);

    mouse.click({110.0f, 12.0f});
    EXPECT_FALSE(first.getToggleState());
    EXPECT_TRUE(second.getToggleState());
    mouse.click({110.0f, 12.0f});
    EXPECT_TRUE(second.getToggleState()) << "a radio button stays on when clicked again";
    mouse.click({10.0f, 12.0f});
    EXPECT_TRUE(first.getToggleState());
    EXPECT_FALSE(second.getToggleState());
}

TEST_F(VxButtonWidgetsTest, AToggleButtonOfWidthZeroFitsItsText)
{
    VX::UI::VxToggleButton button("Show the legend");
    button.setLabelFont(style().getFont(VX::UI::Style::VxFontId::Heading));
    button.setSize(0, 25);
    // Measured in the label's own font. A text 98.4 wide, for example, is rounded up to 99 and
    // gives 99 + 25 + 10 = 134.
    const auto textWidth = style().getFont(VX::UI::Style::VxFontId::Heading).getStringWidthFloat("Show the legend");
    // The box and a gap before the text, and room for the focus mark on either side.
    EXPECT_EQ(button.getWidth(), static_cast<int>(std::ceil(textWidth)) + 25 + 2 * 5);
    EXPECT_EQ(button.getHeight(), 25);

    button.setLabelText("Other");
    EXPECT_EQ(button.getTitle(), "Other");
    button.setSize(120, 25);
    ASSERT_EQ(button.getNumChildComponents(), 1);
    // The label starts after 5 for the focus mark and 25 for the box, and leaves 5 at the right:
    // 120 - 30 - 5 = 85.
    EXPECT_EQ(button.getChildComponent(0)->getBounds(), juce::Rectangle<int>(30, 0, 85, 25));
}

// The radius-3 end of a segment leaves its outer corner pixel almost empty; a radius-1 end nearly fills it.
TEST_F(VxButtonWidgetsTest, SegmentsRoundTheirOuterEnds)
{
    struct SegmentCase
    {
        int position;
        bool leftRound;
        bool rightRound;
    };
    const SegmentCase table[] = {{0, true, false}, {1, false, false}, {2, false, true}};
    for (const auto& segment : table)
    {
        VX::UI::VxSegmentedButton button("Metric", segment.position);
        button.setSize(60, 23);
        const auto snapshot = snapshotOf(button);
        const auto leftAlpha = snapshot.getPixelAt(1, 1).getAlpha();
        const auto rightAlpha = snapshot.getPixelAt(58, 1).getAlpha();
        EXPECT_EQ(leftAlpha < 0x40, segment.leftRound) << segment.position << ": " << int(leftAlpha);
        EXPECT_EQ(rightAlpha < 0x40, segment.rightRound) << segment.position << ": " << int(rightAlpha);
        // Checks an end that is not round: the right one for position 0, the left one for
        // positions 1 and 2.
        EXPECT_GT(segment.leftRound ? rightAlpha : leftAlpha, 0xC0) << segment.position;
        EXPECT_EQ(pixelOf(snapshot, 4, 11), argb(VxColourId::FrameFill)) << segment.position;
        button.setToggleState(true, juce::dontSendNotification);
        EXPECT_EQ(pixelOf(snapshotOf(button), 4, 11), argb(VxColourId::Grey30)) << segment.position;
    }
}
} // namespace
