#include "UserInterface/StyledComponentFixture.h"

#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Controls/VxAnalysisModeButton.h"
#include "UserInterface/Controls/VxRotaryKnob.h"
#include "UserInterface/Controls/VxSwitchButton.h"
#include "UserInterface/Controls/VxToggleButton.h"
#include "UserInterface/Controls/VxValueLabel.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeView.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Quorvin::Test::pixelOf;
using VX::UI::VxLookAndFeel;
using VX::UI::Style::VxColourId;
using VX::UI::Style::VxFontId;

// Makes the look and feel the desktop's default, as the application does, while it lives; the windows of a
// test then lay out their text in the style's typeface instead of searching the installed fonts.
class ScopedDefaultLookAndFeel
{
public:
    explicit ScopedDefaultLookAndFeel(juce::LookAndFeel& look) { juce::Desktop::getInstance().setDefaultLookAndFeel(&look); }
    ~ScopedDefaultLookAndFeel() { juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr); }
};

class VxLookAndFeelTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    const juce::Font& styleFont(VxFontId id) const { return style().getFont(id); }

    VxLookAndFeel& m_look = Quorvin::Test::sharedLookAndFeel();
};

TEST_F(VxLookAndFeelTest, SetsTheStyleColoursAndTheDefaultTypeface)
{
    const std::pair<int, juce::uint32> table[] = {
        {juce::PopupMenu::backgroundColourId, argb(VxColourId::MenuBackground)},
        {juce::PopupMenu::textColourId, argb(VxColourId::Text)},
        {juce::PopupMenu::highlightedBackgroundColourId, argb(VxColourId::MenuHighlight)},
        {juce::PopupMenu::highlightedTextColourId, argb(VxColourId::AccentSecondary)},
        {juce::ComboBox::textColourId, argb(VxColourId::Accent)},
        {juce::TextEditor::highlightColourId, 0x4C79C4E4},
        {juce::ListBox::backgroundColourId, 0x00000000},
        {juce::ListBox::textColourId, argb(VxColourId::Text)},
        {juce::ListBox::outlineColourId, argb(VxColourId::Text)},
        {juce::Label::textColourId, argb(VxColourId::Text)},
        {juce::ScrollBar::thumbColourId, argb(VxColourId::ScrollbarThumb)},
    };
    for (const auto& [id, expected] : table)
        EXPECT_EQ(m_look.findColour(id).getARGB(), expected) << juce::String::toHexString(id);

    const auto typeface = m_look.getTypefaceForFont(juce::Font(12.0f));
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), "Noto Sans Display");
    EXPECT_EQ(typeface->getStyle(), "Regular");
}

TEST_F(VxLookAndFeelTest, FontsAndSizesComeFromTheStyle)
{
    juce::ComboBox combo;
    juce::MenuBarComponent bar;
    juce::TabBarButton tab("Tab", *std::make_unique<juce::TabbedButtonBar>(juce::TabbedButtonBar::TabsAtTop));
    EXPECT_EQ(m_look.getPopupMenuFont(), styleFont(VxFontId::Menu));
    EXPECT_EQ(m_look.getMenuBarFont(bar, 0, "File"), styleFont(VxFontId::Menu));
    EXPECT_EQ(m_look.getComboBoxFont(combo), styleFont(VxFontId::Body));
    EXPECT_EQ(m_look.getAlertWindowTitleFont(), styleFont(VxFontId::AlertTitle));
    EXPECT_EQ(m_look.getAlertWindowMessageFont(), styleFont(VxFontId::AlertText));
    EXPECT_EQ(m_look.getAlertWindowFont(), styleFont(VxFontId::AlertText));
    EXPECT_EQ(m_look.getDefaultMenuBarHeight(), 28);
    EXPECT_EQ(m_look.getTabButtonOverlap(30), -1);
    EXPECT_EQ(m_look.getAlertWindowButtonHeight(), 25);

    juce::Label plain;
    EXPECT_EQ(m_look.getLabelFont(plain), styleFont(VxFontId::Body)) << "a label whose font was never set";
    juce::Label set;
    set.setFont(styleFont(VxFontId::Title));
    EXPECT_EQ(m_look.getLabelFont(set), styleFont(VxFontId::Title));
}

TEST_F(VxLookAndFeelTest, TooltipAndShortcutTextsAreFormatted)
{
    const std::pair<const char*, const char*> tooltips[] = {
        {"Save project [ctrl + S]", "Save project (Ctrl+S)"},
        {"Groove view [shortcut: 'g']", "Groove view (g)"},
        {"Previous track [shortcut: 'cursor left']", "Previous track (Left)"},
        {"Open\xe2\x80\xa6 [ctrl + shift + O]", "Open (Ctrl+Shift+O)"},
        {"Move the track up [alt + cursor up]", "Move the track Up (Alt+Up)"},
        {"Remove [delete]", "Remove (Delete)"},
        {"Scroll Down", "Scroll Down"},
    };
    for (const auto& [text, expected] : tooltips)
        EXPECT_EQ(VxLookAndFeel::formatTooltipText(juce::String::fromUTF8(text)), juce::String::fromUTF8(expected))
            << text;

    const std::pair<const char*, const char*> shortcuts[] = {
        {"ctrl + S", "Ctrl+S"},
        {"shortcut: 'g'", "g"},
        {"shortcut: 'cursor right'", "Right"},
        {"shift + cursor down", "Shift+Down"},
    };
    for (const auto& [text, expected] : shortcuts)
        EXPECT_EQ(VxLookAndFeel::formatShortcutText(text), expected) << text;
}

// A preset list entry marked as modified keeps its mark in sight however long the preset's name: the name is cut.
TEST_F(VxLookAndFeelTest, AMarkedTextTooWideForItsPlaceIsCutBeforeItsMark)
{
    const juce::Font font(15.0f);
    const juce::String ellipsis = juce::String::charToString(static_cast<juce::juce_wchar>(0x2026));
    const juce::String longName = "Lacquer cut of the long album for Side A";
    const float narrow = font.getStringWidthFloat("Lacquer cut of the long");
    struct Case
    {
        juce::String text;
        float width;
        juce::String shown;
    };
    const Case cases[] = {
        {"Short *", narrow, "Short *"},
        {longName, narrow, longName},
        {longName + " *", font.getStringWidthFloat(longName + " *"), longName + " *"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(VxLookAndFeel::fitMarkedText(testCase.text, font, testCase.width), testCase.shown) << testCase.text;

    for (const auto& side : {"A", "B"})
    {
        const auto shown = VxLookAndFeel::fitMarkedText(longName.dropLastCharacters(1) + side + " *", font, narrow);
        EXPECT_TRUE(shown.endsWith(ellipsis + " *")) << shown;
        EXPECT_TRUE(shown.startsWith("Lacquer cut")) << shown;
        EXPECT_LE(font.getStringWidthFloat(shown), narrow) << shown;
    }
    EXPECT_EQ(VxLookAndFeel::fitMarkedText(longName + " *", font, 2.0f), ellipsis + " *");
}

// A list entry draws a text too wide for it cut to its place, a marked text before its mark, and tells when its
// whole text does not fit; a sub-menu's arrow takes room from the text. A one-line label tells the same.
TEST_F(VxLookAndFeelTest, AListEntryKeepsItsMarkAndTellsWhenItsTextIsCut)
{
    const juce::String ellipsis = juce::String::charToString(static_cast<juce::juce_wchar>(0x2026));
    const juce::String longName = "Lacquer master of the long double album, side A";
    const juce::Rectangle<int> area(0, 0, 160, 24);
    const juce::PopupMenu::Options options;
    juce::PopupMenu subMenu;
    subMenu.addItem(1, "Inside");
    struct Case
    {
        juce::String text;
        bool withSubMenu;
        bool cut;
    };
    const Case cases[] = {
        {"Short *", false, false},
        {"Short", false, false},
        {longName + " *", false, true},
        {longName, false, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.text.toStdString());
        juce::PopupMenu::Item item(testCase.text);
        EXPECT_EQ(m_look.isPopupMenuItemTextCut(item, area, options), testCase.cut);
        const auto drawn = m_look.getPopupMenuItemText(item, area, options);
        if (testCase.cut)
        {
            EXPECT_TRUE(drawn.startsWith("Lacquer")) << drawn;
            EXPECT_TRUE(drawn.endsWith(testCase.text.endsWith(" *") ? ellipsis + " *" : ellipsis)) << drawn;
            EXPECT_FALSE(m_look.isPopupMenuItemTextCut(juce::PopupMenu::Item(drawn), area, options)) << drawn;
        }
        else
        {
            EXPECT_EQ(drawn, testCase.text);
        }
    }

    // A text that just fits beside no arrow is cut beside one.
    juce::PopupMenu::Item plain("Sides");
    const auto& font = styleFont(VxFontId::Body);
    int width = 10;
    while (m_look.isPopupMenuItemTextCut(plain, area.withWidth(width), options))
        ++width;
    juce::PopupMenu::Item withArrow("Sides");
    withArrow.subMenu = std::make_unique<juce::PopupMenu>(subMenu);
    EXPECT_TRUE(m_look.isPopupMenuItemTextCut(withArrow, area.withWidth(width), options));
    EXPECT_GT(width, static_cast<int>(font.getStringWidthFloat("Sides")));

    juce::Label label({}, longName);
    label.setFont(font);
    label.setSize(static_cast<int>(font.getStringWidthFloat(longName)) / 2, static_cast<int>(font.getHeight()) + 4);
    label.setLookAndFeel(&m_look);
    EXPECT_TRUE(VxLookAndFeel::isLabelTextCut(label));
    label.setText("Short", juce::dontSendNotification);
    EXPECT_FALSE(VxLookAndFeel::isLabelTextCut(label));
    label.setLookAndFeel(nullptr);
}

// A label lays out what it draws, and fitting one line drops a character at a time: a text of millions of characters
// held the window. A label draws at most as many characters as its lines have pixels, a modification mark kept.
// One list, one size of text: two long names that differ only at their end, one of them marked, are both cut at
// the font's size, so the start they share is drawn alike, never squeezed in one of them.
TEST_F(VxLookAndFeelTest, TheLongEntriesOfAListAreCutAtOneSize)
{
    const juce::String common = "Mastering preset for Side A of the long jazz record with the quiet run-out, version ";
    const juce::Rectangle<int> area(0, 0, 260, 24);
    const juce::PopupMenu::Options options;
    const auto draw = [&](const juce::String& text) {
        juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g(image);
        m_look.drawPopupMenuItemWithOptions(g, area, false, juce::PopupMenu::Item(text), options);
        return image;
    };
    const auto plain = draw(common + "ONE");
    const auto marked = draw(common + "TWO *");
    const auto& font = styleFont(VxFontId::Body);
    // From the left edge over the entry's icon column to the end of the words both texts show.
    const int sharedEnd = area.getHeight() + static_cast<int>(font.getStringWidthFloat("Mastering preset for Side A"));
    int inked = 0;
    int differing = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < sharedEnd; ++x)
        {
            inked += plain.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            differing += plain.getPixelAt(x, y) != marked.getPixelAt(x, y) ? 1 : 0;
        }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(differing, 0);
}

TEST_F(VxLookAndFeelTest, ALabelDrawsNoMoreCharactersThanItsLinesHavePixels)
{
    const juce::String title = juce::String::repeatedString("Night Drive ", 1000000);
    struct Case
    {
        juce::String text;
        int width;
        int lines;
        juce::String drawn;
    };
    const Case cases[] = {
        {"Night Drive", 6, 2, "Night Drive"},
        {"Night Drive *", 3, 1, "Nig *"},
        {"Night Drive", 3, 2, "Night "},
        {"Night", 0, 1, "N"},
        {title, 200, 3, title.substring(0, 600)},
        {title + " *", 200, 1, title.substring(0, 200) + " *"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(VxLookAndFeel::drawableLabelText(testCase.text, testCase.width, testCase.lines), testCase.drawn)
            << testCase.text.substring(0, 20) << " in " << testCase.width << " x " << testCase.lines;
}

// The tooltip's size comes from its formatted text, at most 300 wide plus the margins; its place depends on
// where the mouse is in the parent area and is never clamped to it.
TEST_F(VxLookAndFeelTest, TooltipsArePlacedAroundTheMouse)
{
    const juce::Rectangle<int> screen(0, 0, 1920, 1080);
    const juce::String text = "Save project [ctrl + S]";
    const auto size = m_look.getTooltipBounds(text, {500, 800}, screen);
    const auto w = size.getWidth();
    const auto h = size.getHeight();
    EXPECT_GT(w, 12);
    EXPECT_GT(h, 8);
    EXPECT_EQ(m_look.getTooltipBounds("Save project (Ctrl+S)", {500, 800}, screen).getWidth(), w);

    struct PlaceCase
    {
        const char* name;
        juce::Point<int> mouse;
        juce::Point<int> expected;
    };
    const PlaceCase table[] = {
        {"upper half: above left", {500, 300}, {500 - w - 5, 300 - h - 5}},
        {"upper half near the top: below left", {500, 8}, {500 - w - 5, 13}},
        {"lower half with room: below right", {500, 800}, {515, 815}},
        {"lower right corner: above left", {1910, 1070}, {1910 - w - 5, 1070 - h - 5}},
        {"lower left corner: above right", {2, 1075}, {17, 1075 - h - 5}},
        {"upper left corner: off the area", {2, 20}, {2 - w - 5, 25}},
    };
    for (const auto& place : table)
    {
        const auto bounds = m_look.getTooltipBounds(text, place.mouse, screen);
        EXPECT_EQ(bounds.getPosition(), place.expected) << place.name;
        EXPECT_EQ(bounds.getWidth(), w) << place.name;
    }

    const auto longText = juce::String("word ").repeatedString("word ", 60);
    const auto wrapped = m_look.getTooltipBounds(longText, {500, 800}, screen);
    EXPECT_LE(wrapped.getWidth(), 312);
    EXPECT_GT(wrapped.getHeight(), 2 * h);
}

TEST_F(VxLookAndFeelTest, TooltipsAreYellowWithBlackText)
{
    juce::Image image(juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g(image);
        m_look.drawTooltip(g, "Save project [ctrl + S]", 120, 24);
    }
    EXPECT_EQ(pixelOf(image, 60, 22), 0xFFFFF4B5u);
    EXPECT_EQ(pixelOf(image, 2, 12), 0xFFFFF4B5u) << "the text starts 6 pixels in";
    bool anyDark = false;
    for (int y = 3; y < 21; ++y)
        for (int x = 6; x < 60; ++x)
            anyDark = anyDark || image.getPixelAt(x, y).getBrightness() < 0.3f;
    EXPECT_TRUE(anyDark);
}

// With one or two buttons the first is rightmost; with three they stand in their given order. The first one
// takes the focus wherever it stands.
TEST_F(VxLookAndFeelTest, AlertWindowsAreLargerWithFixedButtons)
{
    const ScopedDefaultLookAndFeel asDefault(m_look);
    juce::LookAndFeel_V4 plain;
    struct ButtonCase
    {
        int count;
        std::vector<int> slots; // counted from the right edge, for the buttons in their given order
    };
    const ButtonCase table[] = {{1, {1}}, {2, {1, 2}}, {3, {3, 2, 1}}};
    for (const auto& buttons : table)
    {
        const std::unique_ptr<juce::AlertWindow> alert(m_look.createAlertWindow(
            "Title", "A message", "One", "Two", "Three", juce::MessageBoxIconType::InfoIcon, buttons.count, nullptr));
        const std::unique_ptr<juce::AlertWindow> reference(plain.createAlertWindow(
            "Title", "A message", "One", "Two", "Three", juce::MessageBoxIconType::InfoIcon, buttons.count, nullptr));
        const auto base = reference->getBounds();
        EXPECT_EQ(alert->getWidth(), static_cast<int>(base.getWidth() * 1.1)) << buttons.count;
        EXPECT_EQ(alert->getHeight(), static_cast<int>(base.getHeight() * 1.1)) << buttons.count;
        EXPECT_NEAR(alert->getBounds().getCentreX(), base.getCentreX(), 1) << buttons.count;

        const char* names[] = {"One", "Two", "Three"};
        for (int index = 0; index < buttons.count; ++index)
        {
            juce::Component* button = nullptr;
            for (auto* child : alert->getChildren())
                if (auto* text = dynamic_cast<juce::TextButton*>(child); text != nullptr && text->getButtonText() == names[index])
                    button = text;
            ASSERT_NE(button, nullptr) << names[index];
            const juce::Rectangle<int> expected(alert->getWidth() - 90 * buttons.slots[index], alert->getHeight() - 35,
                                                80, 25);
            EXPECT_EQ(button->getBounds(), expected) << buttons.count << " buttons, " << names[index];
        }
        // The box gives the focus to its default component, and Return presses the focused button.
        const auto* focused =
            dynamic_cast<juce::TextButton*>(alert->createFocusTraverser()->getDefaultComponent(alert.get()));
        ASSERT_NE(focused, nullptr) << buttons.count;
        EXPECT_EQ(focused->getButtonText(), "One") << buttons.count << " buttons";
    }
}

// A question alert is a case the box does not handle: it is reported and the icon square stays empty.
TEST_F(VxLookAndFeelTest, AlertBoxesShowTheirIconBesideTheText)
{
    const ScopedDefaultLookAndFeel asDefault(m_look);
    struct IconCase
    {
        juce::MessageBoxIconType type;
        bool drawn;
    };
    const IconCase table[] = {{juce::MessageBoxIconType::WarningIcon, true},
                              {juce::MessageBoxIconType::InfoIcon, true},
                              {juce::MessageBoxIconType::QuestionIcon, false}};
    for (const auto& icon : table)
    {
        Quorvin::Test::FailedCheckRecorder checks;
        const std::unique_ptr<juce::AlertWindow> alert(
            m_look.createAlertWindow("Title", "A message", "OK", {}, {}, icon.type, 1, nullptr));
        alert->setLookAndFeel(&m_look);
        const auto snapshot = alert->createComponentSnapshot(alert->getLocalBounds());
        alert->setLookAndFeel(nullptr);

        const auto top = static_cast<int>((alert->getHeight() - 10 - 25 - 75) * 0.5);
        int iconPixels = 0;
        for (int y = top; y < top + 75; ++y)
            for (int x = 10; x < 85; ++x)
                iconPixels += pixelOf(snapshot, x, y) != argb(VxColourId::DialogBackground) ? 1 : 0;
        EXPECT_EQ(iconPixels > 0, icon.drawn) << static_cast<int>(icon.type) << ": " << iconPixels;
        if (icon.drawn)
            EXPECT_TRUE(checks.expressions().empty());
        else
            EXPECT_THAT(checks.expressions(), testing::ElementsAre("!\"case not handled.\""));
    }
}

// A grab of each kind of box: the icon shows in its style colour (never in the icons' own black, which the
// dark box swallows), whole, within its square and clear of the box's left edge.
TEST_F(VxLookAndFeelTest, AlertIconsShowInTheirStyleColoursInsideTheBox)
{
    const ScopedDefaultLookAndFeel asDefault(m_look);
    const std::pair<juce::MessageBoxIconType, VxColourId> table[] = {
        {juce::MessageBoxIconType::WarningIcon, VxColourId::Warning},
        {juce::MessageBoxIconType::InfoIcon, VxColourId::AccentSecondary},
        {static_cast<juce::MessageBoxIconType>(4), VxColourId::Error},
    };
    for (const auto& [type, iconColour] : table)
    {
        SCOPED_TRACE(static_cast<int>(type));
        const std::unique_ptr<juce::AlertWindow> alert(
            m_look.createAlertWindow("Title", "A message", "OK", {}, {}, type, 1, nullptr));
        const auto grab = alert->createComponentSnapshot(alert->getLocalBounds());
        const auto top = static_cast<int>((alert->getHeight() - 10 - 25 - 75) * 0.5);
        int inColour = 0;
        int black = 0;
        int outside = 0;
        for (int y = 1; y < grab.getHeight() - 1; ++y)
            for (int x = 1; x < 85; ++x)
            {
                const auto pixel = juce::Colour(pixelOf(grab, x, y));
                const bool inSquare = x >= 10 && y >= top && y < top + 75;
                if (!inSquare)
                {
                    outside += x < 10 && pixel.getARGB() != argb(VxColourId::DialogBackground) ? 1 : 0;
                    continue;
                }
                inColour += pixel.getARGB() == argb(iconColour) ? 1 : 0;
                black += std::max({pixel.getRed(), pixel.getGreen(), pixel.getBlue()}) < 0x10 ? 1 : 0;
            }
        EXPECT_GT(inColour, 300);
        EXPECT_EQ(black, 0);
        EXPECT_EQ(outside, 0);
    }
}

// The delete question names the preset in quotes: a name as long as a preset name may be stays on one line,
// and the lines fill the box beside the icon.
TEST_F(VxLookAndFeelTest, AQuotedNameOfThePresetNameLimitStaysOnOneLine)
{
    const ScopedDefaultLookAndFeel asDefault(m_look);
    const juce::String name("Reference lacquer for the long side of the anniversary reissue with minus six dB and more head room");
    ASSERT_EQ(name.length(), 99);
    for (const auto& preset : {name, juce::String("VMS-80 7 Single (DIN)"), name.replaceCharacter(' ', 'W')})
    {
        SCOPED_TRACE(preset.toStdString());
        const auto message = "Are you sure you want to delete \"" + preset + "\"?\nThis cannot be undone.";
        const std::unique_ptr<juce::AlertWindow> alert(m_look.createAlertWindow(
            "Delete Preset?", message, "Yes", "No", {}, juce::MessageBoxIconType::WarningIcon, 2, nullptr));
        juce::Image image(juce::Image::ARGB, alert->getWidth(), alert->getHeight(), true);
        juce::Graphics g(image);
        juce::TextLayout layout;
        m_look.drawAlertBox(g, *alert, alert->getLocalBounds(), layout);

        const int open = juce::String("Delete Preset?\n\n").length() + message.indexOfChar('"');
        const int close = juce::String("Delete Preset?\n\n").length() + message.lastIndexOfChar('"');
        ASSERT_GT(layout.getNumLines(), 0);
        int quoteLines = 0;
        for (int index = 0; index < layout.getNumLines(); ++index)
        {
            const auto range = layout.getLine(index).stringRange;
            if (range.contains(open) || range.contains(close))
            {
                ++quoteLines;
                EXPECT_TRUE(range.contains(open) && range.contains(close)) << index;
            }
        }
        EXPECT_EQ(quoteLines, 1);
        const auto besideIcon = static_cast<float>(alert->getWidth() - 100);
        EXPECT_LE(layout.getWidth(), besideIcon);
        if (preset.length() == 99)
            EXPECT_GT(layout.getWidth(), besideIcon * 0.75f);
        EXPECT_LE(alert->getWidth(), alert->getParentWidth());
        // Room above and below the text, centred beside the icon, and for the buttons.
        EXPECT_LE(layout.getHeight() + 55.0f, static_cast<float>(alert->getHeight()));
    }
}

TEST_F(VxLookAndFeelTest, MenuSeparatorsAreShortLinesAndComboItemsNarrow)
{
    juce::Image image(juce::Image::ARGB, 200, 10, true);
    {
        juce::Graphics g(image);
        juce::PopupMenu::Item separator;
        separator.isSeparator = true;
        m_look.drawPopupMenuItemWithOptions(g, {0, 0, 200, 10}, false, separator, juce::PopupMenu::Options());
    }
    std::vector<int> drawn;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
            {
                ASSERT_EQ(y, 4);
                drawn.push_back(x);
            }
    ASSERT_EQ(drawn.size(), 180u);
    EXPECT_EQ(drawn.front(), 8);
    EXPECT_EQ(drawn.back(), 187);
    EXPECT_EQ(image.getPixelAt(100, 4).getAlpha(), 0x4C);

    juce::ComboBox combo;
    int width = 0;
    int height = 0;
    m_look.getIdealPopupMenuItemSizeWithOptions("An item", false, 24, width, height,
                                                juce::PopupMenu::Options().withTargetComponent(&combo).withMinimumWidth(150));
    EXPECT_EQ(width, 116);
    EXPECT_EQ(height, 27);
    m_look.getIdealPopupMenuItemSizeWithOptions({}, true, 20, width, height, juce::PopupMenu::Options());
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 2);
    m_look.getIdealPopupMenuItemSizeWithOptions({}, true, 0, width, height, juce::PopupMenu::Options());
    EXPECT_EQ(height, 10);
}

// A text button with a transparent background draws only its text; an opaque one gets the raised frame.
TEST_F(VxLookAndFeelTest, ButtonsDrawTheirFrameOnlyOnAnOpaqueBackground)
{
    struct BackgroundCase
    {
        juce::Colour background;
        juce::uint32 inside;
    };
    const BackgroundCase table[] = {{juce::Colours::transparentBlack, 0u}, {juce::Colours::red, argb(VxColourId::FrameFill)}};
    for (const auto& background : table)
    {
        juce::TextButton button("OK");
        button.setLookAndFeel(&m_look);
        button.setColour(juce::TextButton::buttonColourId, background.background);
        button.setSize(80, 25);
        const auto snapshot = button.createComponentSnapshot(button.getLocalBounds());
        button.setLookAndFeel(nullptr);
        EXPECT_EQ(pixelOf(snapshot, 5, 12), background.inside);
        EXPECT_EQ(pixelOf(snapshot, 40, 2), background.inside);
        bool textDrawn = false;
        for (int x = 30; x < 50; ++x)
            textDrawn = textDrawn || snapshot.getPixelAt(x, 12).getGreen() > 0x80;
        EXPECT_TRUE(textDrawn) << "the text in the accent colour";
    }
}

// Editable labels are framed, except value labels, whose editor also shows the text in place.
TEST_F(VxLookAndFeelTest, ValueLabelsEditInPlace)
{
    const ScopedDefaultLookAndFeel asDefault(m_look);
    juce::Label plain;
    VX::UI::VxValueLabel value;
    for (auto* label : std::initializer_list<juce::Label*>{&plain, &value})
    {
        label->setSize(60, 20);
        label->setEditable(true);
        label->setJustificationType(juce::Justification::centredRight);
        label->setLookAndFeel(&m_look);
    }
    const auto framed = plain.createComponentSnapshot(plain.getLocalBounds());
    EXPECT_EQ(pixelOf(framed, 30, 10), argb(VxColourId::HighlightFill0));
    EXPECT_EQ(pixelOf(framed, 30, 0), argb(VxColourId::HighlightOutline0));
    EXPECT_EQ(value.createComponentSnapshot(value.getLocalBounds()).getPixelAt(30, 0).getAlpha(), 0);

    for (auto* label : std::initializer_list<juce::Label*>{&plain, &value})
        label->showEditor();
    auto* plainEditor = plain.getCurrentTextEditor();
    auto* valueEditor = value.getCurrentTextEditor();
    ASSERT_NE(plainEditor, nullptr);
    ASSERT_NE(valueEditor, nullptr);
    valueEditor->setIndents(4, 3);
    valueEditor->setJustification(juce::Justification::centredLeft);

    juce::Image image(juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g(image);
        m_look.fillTextEditorBackground(g, 60, 20, *valueEditor);
    }
    EXPECT_EQ(image.getPixelAt(30, 10).getAlpha(), 0);
    EXPECT_EQ(valueEditor->getLeftIndent(), 0);
    EXPECT_EQ(valueEditor->getTopIndent(), 0);
    EXPECT_EQ(valueEditor->getJustificationType(), juce::Justification(juce::Justification::centredRight));
    {
        juce::Graphics g(image);
        m_look.fillTextEditorBackground(g, 60, 20, *plainEditor);
    }
    EXPECT_EQ(pixelOf(image, 30, 10), argb(VxColourId::HighlightFill0));

    for (auto* label : std::initializer_list<juce::Label*>{&plain, &value})
    {
        label->hideEditor(true);
        label->setLookAndFeel(nullptr);
    }
}

// A control with the keyboard focus shows it in the accent colour around itself: push buttons, drop-downs, knobs,
// switches, check boxes (the application's and JUCE's), icon buttons and the preset list alike; without the focus
// nothing accent-coloured is on its edge. The application's check boxes and radio buttons draw the whole mark inside
// their own bounds, on all four sides, clear of the box and the text: a row of radio buttons, as tall as they are
// and ending with the last one, cuts none of it.
TEST_F(VxLookAndFeelTest, TheControlWithTheKeyboardFocusIsOutlinedInTheAccentColour)
{
    const Quorvin::Test::StandaloneApplicationScope standalone;
    const ScopedDefaultLookAndFeel defaultLook(m_look);
    juce::TextButton button("OK");
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::grey);
    juce::ComboBox box;
    box.addItem("VMS-80", 1);
    VX::UI::VxRotaryKnob knob;
    VX::UI::VxSwitchButton switchButton;
    VX::UI::VxToggleButton checkBox("Issue List");
    VX::UI::VxToggleButton radioButton("DIN");
    radioButton.setRadioGroupId(100, juce::dontSendNotification);
    radioButton.setToggleState(true, juce::dontSendNotification);
    juce::ToggleButton frameworkCheckBox("Preconfigured");
    VX::UI::VxDrawableButton iconButton;
    iconButton.setImages(style().getDrawable(VX::UI::Style::VxDrawableId::Play).get(), 3);
    VX::UI::VxAnalysisModeButton modeButton;
    modeButton.setImages(style().getDrawable(VX::UI::Style::VxDrawableId::Play).get(), 3);
    VX::UI::VxPresetTreeView presetList;
    VX::UI::VxToggleButton lastRadioButton("Custom");
    lastRadioButton.setRadioGroupId(100, juce::dontSendNotification);
    // A row exactly as large as its buttons, as a radio control lays them out: the last one ends at its edge.
    juce::Component radioRow;
    VX::UI::VxToggleButton firstRadioButton("Cutterhead");
    firstRadioButton.setRadioGroupId(100, juce::dontSendNotification);
    radioRow.addAndMakeVisible(firstRadioButton);
    firstRadioButton.setBounds(0, 0, 80, 25);
    radioRow.setBounds(230, 95, 150, 25);
    struct MarkCase
    {
        const char* name;
        juce::Component& control;
        juce::Rectangle<int> bounds;
        // Where the mark runs and the control draws nothing accent-coloured of its own: the middle of the left
        // edge, or of the top edge beside a check box's own box.
        bool onTopEdge;
        // The mark runs along all four edges inside the control, a margin away from its box.
        bool inside = false;
    };
    const MarkCase cases[] = {{"push button", button, {10, 10, 80, 25}, false},
                              {"drop-down", box, {100, 10, 120, 25}, false},
                              {"knob", knob, {230, 10, 30, 30}, false},
                              {"switch", switchButton, {270, 10, 30, 25}, false},
                              {"check box", checkBox, {10, 50, 120, 25}, true, true},
                              {"radio button, on", radioButton, {140, 50, 80, 25}, true, true},
                              {"last radio button of a row", lastRadioButton, {0, 0, 70, 25}, true, true},
                              {"check box of the framework", frameworkCheckBox, {230, 50, 120, 25}, true},
                              {"icon button", iconButton, {10, 90, 25, 25}, false},
                              {"analysis-mode button", modeButton, {50, 90, 40, 25}, false},
                              {"preset list", presetList, {100, 90, 120, 30}, false}};
    juce::Component window;
    // The window's own focus stays with it: no control has the focus until it is given one.
    window.setWantsKeyboardFocus(true);
    window.setSize(390, 130);
    window.addAndMakeVisible(radioRow);
    for (const auto& c : cases)
    {
        (&c.control == &lastRadioButton ? radioRow : window).addAndMakeVisible(c.control);
        c.control.setBounds(c.bounds);
    }
    lastRadioButton.setTopLeftPosition(80, 0);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);
    window.toFront(true);
    const auto accent = style().getColour(VxColourId::Accent);
    const auto isAccent = [&](juce::Colour pixel) {
        return std::abs(pixel.getRed() - accent.getRed()) < 40 && std::abs(pixel.getGreen() - accent.getGreen()) < 40
               && std::abs(pixel.getBlue() - accent.getBlue()) < 40;
    };
    const auto accentOnEdge = [&](const MarkCase& c) {
        auto& control = c.control;
        const auto point = c.onTopEdge ? juce::Point<int>(control.getWidth() / 2, 1)
                                       : juce::Point<int>(1, control.getHeight() / 2);
        auto& parent = *control.getParentComponent();
        return isAccent(parent.createComponentSnapshot(parent.getLocalBounds())
                            .getPixelAt(control.getX() + point.x, control.getY() + point.y));
    };
    // The middle of each edge of the control, that far inside it, as drawn in its parent.
    const auto accentInside = [&](const MarkCase& c, int distance) {
        const auto b = c.control.getBoundsInParent();
        const auto parent = c.control.getParentComponent()->createComponentSnapshot(
            c.control.getParentComponent()->getLocalBounds());
        const juce::Point<int> points[] = {{b.getX() + distance, b.getCentreY()},
                                           {b.getRight() - 1 - distance, b.getCentreY()},
                                           {b.getCentreX(), b.getY() + distance},
                                           {b.getCentreX(), b.getBottom() - 1 - distance}};
        return std::all_of(std::begin(points), std::end(points),
                           [&](juce::Point<int> p) { return isAccent(parent.getPixelAt(p.x, p.y)); });
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(accentOnEdge(c));
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] {
            c.control.grabKeyboardFocus();
            return c.control.hasKeyboardFocus(false);
        }, std::chrono::seconds(30)));
        if (c.inside)
        {
            EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return accentInside(c, 1); }, std::chrono::seconds(30)));
            // Between the mark and the box.
            const auto snapshot = c.control.createComponentSnapshot(c.control.getLocalBounds());
            EXPECT_FALSE(isAccent(snapshot.getPixelAt(3, c.control.getHeight() / 2)));
        }
        else
            EXPECT_TRUE(accentOnEdge(c));
        c.control.giveAwayKeyboardFocus();
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return !accentOnEdge(c) && !accentInside(c, 1); },
                                                     std::chrono::seconds(30)));
    }
    window.removeFromDesktop();
}
} // namespace
