#include "UserInterface/Appearance/VxFreeTypeTypeface.h"
#include "UserInterface/Appearance/VxStyle.h"
#include "UserInterface/Appearance/VxStyleResources.h"

#include "Support/LogCapture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

using VX::UI::Style::VxFontId;
using VX::UI::Style::VxFreeTypeTypeface;
using VX::UI::Style::VxStyle;
using VX::UI::Style::styleResourceData;

namespace
{
// Points the framework's list of installed fonts at a folder of its own that holds one font file, and watches
// that file being opened: the framework opens every file of its font folders when it builds the list. Made
// before the message loop, so that a list built during the test reads this folder.
class WatchedFontFolder
{
public:
    WatchedFontFolder()
    {
        m_folder.createDirectory();
        const auto font = styleResourceData("NotoMono-Regular.ttf");
        m_folder.getChildFile("Probe.ttf").replaceWithData(font.data, font.size);
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(m_watch, m_folder.getFullPathName().toRawUTF8(), IN_OPEN);
        if (const char* previous = std::getenv("JUCE_FONT_PATH"))
            m_previous_path = previous;
        setenv("JUCE_FONT_PATH", m_folder.getFullPathName().toRawUTF8(), 1);
    }

    ~WatchedFontFolder()
    {
        if (m_previous_path)
            setenv("JUCE_FONT_PATH", m_previous_path->c_str(), 1);
        else
            unsetenv("JUCE_FONT_PATH");
        close(m_watch);
        m_folder.deleteRecursively();
    }

    bool fontFileOpened()
    {
        alignas(inotify_event) char events[4096];
        while (read(m_watch, events, sizeof(events)) > 0)
            m_opened = true;
        return m_opened;
    }

private:
    juce::File m_folder = juce::File::createTempFile("fonts");
    int m_watch = -1;
    bool m_opened = false;
    std::optional<std::string> m_previous_path;
};

constexpr const char* typefaceTestFiles[] = {
    "NotoSansDisplay-Regular.ttf", "NotoSansDisplay-Medium.ttf", "NotoSansDisplay-SemiBold.ttf",
    "NotoSansDisplay-ExtraCondensedSemiBold.ttf", "NotoMono-Regular.ttf"};

// Pairs that the fonts kern, digits, accents, a ligature's letters and a character the fonts lack.
const juce::String typefaceTestText = juce::CharPointer_UTF8("AVATAR Wave To 0123456789 \xc3\x84\xc3\xb6\xc3\xbc fi \xe2\x82\xac \xe4\xb8\xad");
} // namespace

TEST(VxFreeTypeTypeface, MakingTheStyleAndMeasuringItsTextOpensNoInstalledFont)
{
    WatchedFontFolder folder;
    const juce::ScopedJuceInitialiser_GUI juce;
    Quorvin::Test::LogCapture log;
    VxStyle style;
    style.initialise();
    for (int id = 0; id < 22; ++id)
        EXPECT_GT(style.getFont(static_cast<VxFontId>(id)).getStringWidthFloat(typefaceTestText), 0.0f) << id;
    EXPECT_GT(juce::Font(style.getDefaultTypeface()).getStringWidthFloat(typefaceTestText), 0.0f);
    EXPECT_FALSE(folder.fontFileOpened());

    // The watch sees the framework building its list.
    EXPECT_TRUE(juce::Font::findAllTypefaceNames().contains("Noto Mono"));
    EXPECT_TRUE(folder.fontFileOpened());
}

// The same data give what the framework's own typeface gives: names, metrics, advances with kerning and outlines.
TEST(VxFreeTypeTypeface, MatchesTheFrameworksTypefaceForEveryStyleFont)
{
    WatchedFontFolder folder;
    const juce::ScopedJuceInitialiser_GUI juce;
    for (const auto* fileName : typefaceTestFiles)
    {
        SCOPED_TRACE(fileName);
        const auto data = styleResourceData(fileName);
        const auto framework = juce::Typeface::createSystemTypefaceFor(data.data, data.size);
        // A copy of the data, or the embedded data read where they are.
        for (const auto read : {&VxFreeTypeTypeface::fromData, &VxFreeTypeTypeface::fromEmbeddedData})
        {
            const auto ours = read(data.data, data.size);
            ASSERT_NE(ours, nullptr);
            EXPECT_EQ(ours->getName(), framework->getName());
            EXPECT_EQ(ours->getStyle(), framework->getStyle());
            EXPECT_EQ(ours->getAscent(), framework->getAscent());
            EXPECT_EQ(ours->getDescent(), framework->getDescent());
            EXPECT_EQ(ours->getHeightToPointsFactor(), framework->getHeightToPointsFactor());
            EXPECT_EQ(ours->getStringWidth(typefaceTestText), framework->getStringWidth(typefaceTestText));

            juce::Array<int> ourGlyphs, frameworkGlyphs;
            juce::Array<float> ourOffsets, frameworkOffsets;
            ours->getGlyphPositions(typefaceTestText, ourGlyphs, ourOffsets);
            framework->getGlyphPositions(typefaceTestText, frameworkGlyphs, frameworkOffsets);
            ASSERT_EQ(ourOffsets.size(), frameworkOffsets.size());
            for (int i = 0; i < ourOffsets.size(); ++i)
                EXPECT_EQ(ourOffsets[i], frameworkOffsets[i]) << "offset " << i;
            ASSERT_EQ(ourGlyphs, frameworkGlyphs);
            for (const auto glyph : ourGlyphs)
            {
                juce::Path ourOutline, frameworkOutline;
                ours->getOutlineForGlyph(glyph, ourOutline);
                framework->getOutlineForGlyph(glyph, frameworkOutline);
                EXPECT_EQ(ourOutline, frameworkOutline) << "glyph " << glyph;
            }
        }
    }
}

TEST(VxFreeTypeTypeface, DataThatAreNoFontGiveNoTypeface)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto font = styleResourceData("NotoMono-Regular.ttf");
    const juce::MemoryBlock truncated(font.data, 100);
    const juce::String text("not a font at all");

    EXPECT_EQ(VxFreeTypeTypeface::fromData(nullptr, 0), nullptr);
    EXPECT_EQ(VxFreeTypeTypeface::fromData(text.toRawUTF8(), text.getNumBytesAsUTF8()), nullptr);
    EXPECT_EQ(VxFreeTypeTypeface::fromData(truncated.getData(), truncated.getSize()), nullptr);
    EXPECT_EQ(VxFreeTypeTypeface::fromEmbeddedData(nullptr, 0), nullptr);
    EXPECT_EQ(VxFreeTypeTypeface::fromEmbeddedData(truncated.getData(), truncated.getSize()), nullptr);
}
