#include "UserInterface/Sections/WiredSectionFixture.h"

#include "UserInterface/Sections/Waveform/VxPlayhead.h"
#include "UserInterface/Sections/Waveform/VxTrackMarker.h"
#include "UserInterface/Sections/Waveform/VxWaveformSection.h"

#include <memory>

namespace
{
using Quorvin::Test::pixelOf;
using VX::UI::VxWaveformSection;
using VX::UI::Style::VxColourId;

class WaveformSectionTest : public Quorvin::Test::WiredSectionFixture
{
protected:
    // The colour at a point of the drawable drawn at its own size.
    static juce::uint32 colourOf(const juce::Drawable& drawable, int x, int y)
    {
        juce::Image image(juce::Image::ARGB, 15, 15, true);
        juce::Graphics g(image);
        drawable.draw(g, 1.0f);
        return pixelOf(image, x, y);
    }
};

TEST(WaveformKeepInViewTest, ScrollsOnlyWhenThePlayheadLeavesTheWindow)
{
    struct Case
    {
        const char* what;
        int position, start, length, side, expected;
    };
    const Case cases[] = {
        {"inside", 1500, 1000, 1000, 10000, 1000},
        {"at the window's start", 1000, 1000, 1000, 10000, 1000},
        {"at its last offset", 2000, 1000, 1000, 10000, 1000},
        {"one past the end re-centres", 2001, 1000, 1000, 10000, 1501},
        {"before the window re-centres", 999, 1000, 1000, 10000, 499},
        {"near the side's end ends there", 9900, 1000, 1000, 10000, 9000},
        {"near the side's start begins at 0", 100, 5000, 1000, 10000, 0},
        {"odd length halves downwards", 5000, 0, 1001, 10000, 4500},
        {"side shorter than the window", 300, 1000, 1000, 400, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VxWaveformSection::keepInView(c.position, c.start, c.length, c.side), c.expected) << c.what;
}

TEST_F(WaveformSectionTest, RegistersItsThreeMessagesInOrderAndFollowsThePlayhead)
{
    auto section = std::make_unique<VxWaveformSection>();
    EXPECT_EQ(registrationsOf("VxWaveformSection"),
              (std::vector<std::string>{"<TrackTitlesChanged>", "<AudioPlaybackPositionChanged>",
                                        "<EffectSettingsChanged>"}));
    EXPECT_EQ(m_state_machine.listeners.size(), 1u);

    section->setView(10000, 1000, 1000);
    m_audio.playhead = 1800;
    deliver<VxMessageAudioPlaybackPositionChanged>();
    EXPECT_EQ(section->getVisibleStart(), 1000);
    m_audio.playhead = 9999;
    deliver<VxMessageAudioPlaybackPositionChanged>();
    EXPECT_EQ(section->getVisibleStart(), 9000);

    section.reset();
    EXPECT_TRUE(m_state_machine.listeners.empty());
    EXPECT_TRUE(m_log.contains("Unregister callbacks for receiver"));
    // Nothing is left to call.
    deliver<VxMessageAudioPlaybackPositionChanged>();
    deliver<VxMessageEffectSettingsChanged>();
}

TEST_F(WaveformSectionTest, EffectChangeIsBusyUntilTheThumbnailCompletionRunsEvenAsACopy)
{
    auto section = std::make_unique<VxWaveformSection>();
    const auto completion = section->makeThumbnailCompletion();
    EXPECT_FALSE(section->isBusy());
    deliver<VxMessageEffectSettingsChanged>();
    EXPECT_TRUE(section->isBusy());
    auto copy = completion;
    copy();
    EXPECT_FALSE(section->isBusy());

    // A job that finishes after the section is gone finds nothing to call.
    deliver<VxMessageEffectSettingsChanged>();
    section.reset();
    completion();
    SUCCEED();
}

TEST_F(WaveformSectionTest, PlayheadAndMarkerCarryTheirIconsInTheirColours)
{
    const VX::UI::VxPlayhead playhead;
    const VxColourId playheadColours[] = {VxColourId::Neutral, VxColourId::Accent, VxColourId::AccentSecondary};
    for (int i = 0; i < 3; ++i)
    {
        const auto* drawable = playhead.getDrawable(i);
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(colourOf(*drawable, 7, 3), argb(playheadColours[i])) << i;
    }
    EXPECT_EQ(playhead.getDrawable(3), nullptr);

    juce::String title("Side A, 1");
    const VX::UI::VxTrackMarker marker(title, 44100);
    EXPECT_EQ(marker.getTitle(), "Side A, 1");
    EXPECT_EQ(marker.getStart(), 44100);
    ASSERT_NE(marker.getDrawable(), nullptr);
    EXPECT_EQ(colourOf(*marker.getDrawable(), 7, 5), argb(VxColourId::AccentSecondary));
    EXPECT_NE(argb(VxColourId::AccentSecondary), 0xff000000u);
    // The style's own icon keeps its black.
    EXPECT_EQ(colourOf(*style().getDrawable(VX::UI::Style::VxDrawableId::Marker), 7, 5), 0xff000000u);
}
} // namespace
