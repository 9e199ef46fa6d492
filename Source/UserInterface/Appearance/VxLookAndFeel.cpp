/*
 * Draws and measures the application's controls for JUCE, with fonts, colours, drawables and
 * dimensions taken from a VxIStyle. JUCE calls the overrides, some to ask for a size or a font and
 * others to paint, so the pairs that belong together share a helper: layoutPopupMenuItem for menu
 * entries, layoutTooltip for tooltips, alertWidthBesideText and layoutAlertText for message boxes.
 * A message box is sized once, in createAlertWindow, and its text is laid out anew when
 * drawAlertBox paints it. Texts too long for their place go through cutText, which keeps a
 * trailing " *" visible.
 */
#include "UserInterface/Appearance/VxLookAndFeel.h"

#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Controls/VxValueLabel.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VX::UI
{
namespace
{
using Style::VxColourId;
using Style::VxDimensionId;
using Style::VxDrawableId;
using Style::VxFontId;

constexpr juce::uint32 tooltipBackgroundArgb = 0xFFFFF4B5;
constexpr float alertIconSize = 75.0f;
constexpr float focusMarkThickness = 2.0f;
// Pixels left free between a focused component and the outline drawn around it.
constexpr int focusOutlineMargin = 3;
// As wide a gap as a blank to the reader, but no place for a line to break.
constexpr juce::juce_wchar alertNoBreakSpace = 0x00A0;

// The message of a box, kept with it for its layout: the box itself keeps only its own layout.
const juce::Identifier& alertMessageProperty()
{
    // Made on first use; fitAlertToText writes under this name and drawAlertBox reads under it, so
    // both must go through this function.
    static const juce::Identifier name("VxAlertMessage");
    return name;
}

// Within each pair of double quotes on a line the blanks do not break: a quoted name stays on one line.
juce::String keepQuotedTextTogether(const juce::String& message)
{
    // Lines are treated one by one, so that a quote left open on one line cannot pair with a quote
    // on the next.
    juce::StringArray lines;
    lines.addLines(message);
    for (auto& line : lines)
    {
        for (int open = line.indexOfChar('"'); open >= 0;)
        {
            const int close = line.indexOfChar(open + 1, '"');
            if (close < 0)
                break;
            // One character replaces one character, so the index in close stays right for the rest
            // of the line. In Delete "My Song" now, open is 7 and close is 15, the blank at 10 is
            // replaced, and the search goes on from 16.
            const auto quoted = line.substring(open, close + 1).replaceCharacter(' ', alertNoBreakSpace);
            line = line.substring(0, open) + quoted + line.substring(close + 1);
            open = line.indexOfChar(close + 1, '"');
        }
    }
    return lines.joinIntoString("\n");
}

// The widest stretch of the text that a line cannot break within.
float widestUnbrokenAlertText(const juce::String& text, const juce::Font& font)
{
    juce::StringArray words;
    // The no-break space is not among the separators, so a quoted name that went through
    // keepQuotedTextTogether is measured as one word.
    words.addTokens(text, " \n", {});
    float widest = 0.0f;
    for (const auto& word : words)
        widest = std::max(widest, font.getStringWidthFloat(word));
    return widest;
}

// Gives key names a capital and closes up the plus signs: "ctrl + shift + left" becomes
// "Ctrl+Shift+Left". The match is case-sensitive, so names that already have their capital stay as
// they are.
juce::String capitaliseKeyNamesForLookAndFeel(juce::String text)
{
    static const std::pair<const char*, const char*> keyNames[] = {
        {"ctrl", "Ctrl"}, {"shift", "Shift"}, {"alt", "Alt"},     {"delete", "Delete"},
        {"left", "Left"}, {"right", "Right"}, {"down", "Down"}, {"up", "Up"}};
    for (const auto& [from, to] : keyNames)
        text = text.replace(from, to);
    return text.replace(" + ", "+");
}

bool isInMenuBarForLookAndFeel(const juce::PopupMenu::Options& options)
{
    // A menu opened without a target component gives a null pointer here, and so counts as not
    // being in a menu bar.
    return dynamic_cast<juce::MenuBarComponent*>(options.getTargetComponent()) != nullptr;
}

bool hasPopupMenuSubMenu(const juce::PopupMenu::Item& item)
{
    // An item without an ID counts as a submenu even when that is empty; an item with an ID does
    // so only when the submenu has entries.
    return item.subMenu != nullptr && (item.itemID == 0 || item.subMenu->getNumItems() > 0);
}

// Takes the inset off each side without letting a size go below zero: at an inset of 0.75, a width
// of 10 leaves 8.5 and a width of 1 leaves 0.
juce::Rectangle<float> shrunkForLookAndFeel(juce::Rectangle<float> area, float inset)
{
    return {area.getX() + inset, area.getY() + inset, std::max(area.getWidth() - 2.0f * inset, 0.0f),
            std::max(area.getHeight() - 2.0f * inset, 0.0f)};
}
} // namespace

// The interface is dereferenced at once, so a style must be registered with the InterfaceManager
// before this constructor runs.
VxLookAndFeel::VxLookAndFeel() : VxLookAndFeel(*InterfaceManager::getTypedInterface<Style::VxIStyle>())
{
}

// The style is not owned: it has to outlive this object, and its tables must already be filled,
// since colours and the typeface are read here.
VxLookAndFeel::VxLookAndFeel(Style::VxIStyle& style) : m_style(&style)
{
    // These are the colours that JUCE's own code and findColour read. They are copied, so a later
    // change in the style would not reach them.
    setColour(juce::PopupMenu::backgroundColourId, colour(VxColourId::MenuBackground));
    setColour(juce::PopupMenu::textColourId, colour(VxColourId::Text));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, colour(VxColourId::MenuHighlight));
    setColour(juce::PopupMenu::highlightedTextColourId, colour(VxColourId::AccentSecondary));
    setColour(juce::ComboBox::textColourId, colour(VxColourId::Accent));
    setColour(juce::TextEditor::highlightColourId, colour(VxColourId::AccentSecondary).withMultipliedAlpha(0.3f));
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ListBox::textColourId, colour(VxColourId::Text));
    setColour(juce::ListBox::outlineColourId, colour(VxColourId::Text));
    setColour(juce::Label::textColourId, colour(VxColourId::Text));
    setColour(juce::ScrollBar::thumbColourId, colour(VxColourId::ScrollbarThumb));
    // Fonts that name no typeface of their own, only the default sans serif, are then drawn with
    // the style's font.
    setDefaultSansSerifTypeface(m_style->getDefaultTypeface());
}

juce::String VxLookAndFeel::formatTooltipText(const juce::String& text)
{
    // The longer patterns go before the bare brackets: replacing "[" first would leave "shortcut:
    // '" standing in the text. "Play [shortcut: 'ctrl + cursor up']" becomes "Play (Ctrl+Up)".
    const auto bracketed = text.removeCharacters(juce::String::charToString(juce::juce_wchar(0x2026)))
                               .replace("cursor ", "")
                               .replace("[shortcut: '", "(")
                               .replace("']", ")")
                               .replace("]", ")")
                               .replace("[", "(");
    return capitaliseKeyNamesForLookAndFeel(bracketed);
}

juce::String VxLookAndFeel::formatShortcutText(const juce::String& text)
{
    // "shortcut: 'ctrl + cursor left'" becomes "Ctrl+Left".
    return capitaliseKeyNamesForLookAndFeel(
        text.replace("shortcut: ", "").replace("cursor ", "").removeCharacters("'"));
}

// Gives a dot four units across, centred in a square of the given height. The menu code scales it
// to its own area, so there only the shape counts, not the size.
juce::Path VxLookAndFeel::getTickShape(float height)
{
    juce::Path dot;
    dot.addEllipse(height / 2.0f - 2.0f, height / 2.0f - 2.0f, 4.0f, 4.0f);
    return dot;
}

void VxLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool,
                                         bool)
{
    // A button with a transparent background gets neither frame nor focus mark. Apart from this
    // test the colour passed in is not used: the fill comes from the style.
    if (background.isTransparent())
        return;
    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour(colour(VxColourId::FrameFill));
    g.fillRoundedRectangle(bounds, 3.0f);
    // A stroke lies half on each side of its path, so an inset of half the 1.5 pixel line keeps it
    // inside the button.
    const auto outline = shrunkForLookAndFeel(bounds, 0.75f);
    g.setColour(colour(VxColourId::FrameDark));
    g.drawRoundedRectangle(outline, 2.0f, 1.5f);
    if (button.hasKeyboardFocus(true))
        drawFocusMark(g, *m_style, bounds, 3.0f);
}

// Draws the ring just inside the area, moved in by half its thickness so that none of it is
// clipped at the component's edge.
void VxLookAndFeel::drawFocusMark(juce::Graphics& g, const Style::VxIStyle& style, juce::Rectangle<float> area,
                                  float cornerSize)
{
    g.setColour(style.getColour(VxColourId::Accent));
    g.drawRoundedRectangle(area.reduced(focusMarkThickness / 2.0f), cornerSize, focusMarkThickness);
}

std::unique_ptr<juce::FocusOutline> VxLookAndFeel::createFocusOutlineForComponent(juce::Component& /*component*/)
{
    // The outline may outlast the style: it keeps the colour.
    struct MarkOutside : juce::FocusOutline::OutlineWindowProperties
    {
        explicit MarkOutside(juce::Colour accent) : m_accent(accent) {}
        juce::Rectangle<int> getOutlineBounds(juce::Component& focused) override
        {
            // Five pixels are added on each side, the gap of 3 and the ring of 2: a component of
            // 100 by 20 gets a window of 110 by 30. The ring fills the outer two pixels and leaves
            // the gap free.
            return focused.getScreenBounds().expanded(focusOutlineMargin + static_cast<int>(focusMarkThickness));
        }
        void drawOutline(juce::Graphics& g, int width, int height) override
        {
            g.setColour(m_accent);
            g.drawRoundedRectangle(juce::Rectangle<int>(width, height).toFloat().reduced(focusMarkThickness / 2.0f),
                                   3.0f, focusMarkThickness);
        }
        juce::Colour m_accent;
    };
    return std::make_unique<juce::FocusOutline>(std::make_unique<MarkOutside>(colour(VxColourId::Accent)));
}

int VxLookAndFeel::getTextButtonWidthToFitText(juce::TextButton& button, int height)
{
    // The height serves as padding, half of it on each side: a text 60 wide on a button 24 high
    // asks for 84.
    return juce::roundToInt(getTextButtonFont(button, height).getStringWidthFloat(button.getButtonText()) +
                            static_cast<float>(height));
}

void VxLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    // The order matters: a disabled button is grey whatever its state, and the pressed colour is
    // left out for a button that is toggled on.
    if (!button.isEnabled())
        g.setColour(colour(VxColourId::Neutral));
    else if (down && !button.getToggleState())
        g.setColour(colour(VxColourId::AccentSecondary));
    else
        g.setColour(colour(VxColourId::Accent));
    g.setFont(font(VxFontId::Body));
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}

void VxLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto boxSize = dimension(VxDimensionId::ToggleSize);
    const auto gap = dimension(VxDimensionId::Spacing);
    const auto height = static_cast<float>(button.getHeight());
    // The half pixel on the left keeps the one pixel outline inside the component; the text below
    // starts from the same offset.
    const juce::Rectangle<float> box(0.5f, (height - boxSize) / 2.0f, boxSize, boxSize);
    g.setColour(colour(button.isEnabled() ? VxColourId::Accent : VxColourId::Neutral));
    g.drawRoundedRectangle(box, 3.0f, 1.0f);
    if (button.getToggleState())
    {
        // The dot follows the button's height, not the size of the box: a height of 20 gives a dot
        // 8 across.
        const auto diameter = height / 2.5f;
        g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(box.getCentre()));
    }
    g.setColour(colour(VxColourId::Text));
    g.setFont(font(VxFontId::Body));
    const auto textX = boxSize + 0.5f + gap;
    g.drawFittedText(button.getButtonText(),
                     juce::Rectangle<float>(textX, 0.0f, static_cast<float>(button.getWidth()) - textX, height)
                         .toNearestInt(),
                     juce::Justification::centredLeft, 1);
    if (button.hasKeyboardFocus(true))
        drawFocusMark(g, *m_style, button.getLocalBounds().toFloat(), 3.0f);
}

void VxLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                                bool enabled, bool, bool)
{
    g.setColour(colour(enabled ? VxColourId::Accent : VxColourId::Neutral));
    // The ring is drawn 3 pixels inside the box, and a box under 6 pixels shrinks to nothing
    // instead of turning negative. A box of 30 gives a ring of 24 and a dot of 10.
    g.drawEllipse(x + 3.0f, y + 3.0f, std::max(w - 6.0f, 0.0f), std::max(h - 6.0f, 0.0f), 1.0f);
    if (ticked)
        g.fillEllipse(juce::Rectangle<float>(w / 3.0f, h / 3.0f).withCentre(juce::Rectangle<float>(x, y, w, h).getCentre()));
}

void VxLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // An editor opened inside a VxValueLabel gets no frame of its own. With no indents and the
    // label's justification, the text being typed is placed as the label places its own.
    if (auto* label = dynamic_cast<VxValueLabel*>(editor.getParentComponent()))
    {
        // Both setters lay the editor out again and repaint it when the value changes.
        editor.setIndents(0, 0);
        editor.setJustification(label->getJustificationType());
        return;
    }
    const juce::uint8 outlineVariant = editor.hasKeyboardFocus(true) ? 1 : 0;
    m_style->drawHighlightFrame(g, juce::Rectangle<int>(width, height).toFloat(), outlineVariant, 0);
}

// Empty on purpose: fillTextEditorBackground has already drawn the frame, outline included.
void VxLookAndFeel::drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::AlertWindow* VxLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                                    const juce::String& button1, const juce::String& button2,
                                                    const juce::String& button3, juce::MessageBoxIconType iconType,
                                                    int numButtons, juce::Component* associatedComponent)
{
    // The base class builds the box with its text and buttons; what follows only enlarges it and
    // places the buttons again.
    auto* alert = LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, iconType, numButtons,
                                                    associatedComponent);
    const auto bounds = alert->getBounds();
    auto width = static_cast<int>(bounds.getWidth() * 1.1);
    auto height = static_cast<int>(bounds.getHeight() * 1.1);
    if (iconType != juce::MessageBoxIconType::NoIcon)
        fitAlertToText(*alert, message, width, height);
    // The box grows around its centre: one of 400 by 200 that becomes 440 by 220 moves 20 to the
    // left and 10 up. This has to come before the buttons are placed, as their positions are taken
    // from the new size.
    alert->setBounds(bounds.getX() + (bounds.getWidth() - width) / 2, bounds.getY() + (bounds.getHeight() - height) / 2,
                     width, height);

    std::vector<juce::TextButton*> buttons;
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            buttons.push_back(button);

    const auto buttonWidth = juce::roundToInt(dimension(VxDimensionId::LabelWidth) * 0.8f);
    const auto buttonHeight = juce::roundToInt(dimension(VxDimensionId::RowHeight));
    const auto spacing = juce::roundToInt(dimension(VxDimensionId::Spacing));
    const auto y = alert->getHeight() - spacing - buttonHeight;
    // Slots count from the right edge, 1 being the rightmost. Three buttons take slots 3, 2 and 1,
    // so that they read from left to right; two take slots 1 and 2, which puts the first on the
    // right. In a box 400 wide, with buttons of 80 and a spacing of 10, slots 1, 2 and 3 start at
    // 310, 220 and 130.
    const bool firstIsLeftmost = buttons.size() >= 3;
    int slot = firstIsLeftmost ? static_cast<int>(buttons.size()) : 1;
    int focusOrder = 1;
    for (auto* button : buttons)
    {
        button->setBounds(alert->getWidth() - (buttonWidth + spacing) * slot, y, buttonWidth, buttonHeight);
        slot += firstIsLeftmost ? -1 : 1;
        // The box focuses its first button in focus order, and Return presses the focused button: that must be
        // the first button, wherever it stands (by position alone the leftmost one, Ignore or No, would win).
        button->setExplicitFocusOrder(focusOrder++);
    }
    return alert;
}

void VxLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                 juce::TextLayout& layout)
{
    const auto width = static_cast<float>(alert.getWidth());
    const auto height = static_cast<float>(alert.getHeight());
    g.setColour(colour(VxColourId::DialogBackground));
    g.fillRoundedRectangle(0.0f, 0.0f, width, height, 1.0f);
    g.setColour(colour(VxColourId::AlertBackground));
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(width - 1.0f, 0.0f), std::max(height - 1.0f, 0.0f), 1.0f, 1.0f);

    const auto rowHeight = dimension(VxDimensionId::RowHeight);
    const auto margin = dimension(VxDimensionId::InnerMargin);
    const auto spacing = dimension(VxDimensionId::Spacing);
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));

    const auto iconType = static_cast<int>(alert.getAlertType());
    // Without an icon createAlertWindow has stored no message, so the layout made by the box is
    // drawn as it is.
    if (iconType == 0)
    {
        layout.draw(g, {spacing, spacing, std::max(width - 2.0f * spacing, 0.0f), std::max(height - 2.0f * spacing, 0.0f)});
        return;
    }

    // The layout belongs to the caller and is replaced here, for the width the box has now. The
    // width must be the one fitAlertToText reckoned with, or the lines would break differently
    // from the height that was set aside for them.
    if (const auto message = alert.getProperties().getVarPointer(alertMessageProperty()))
        layout = layoutAlertText(alert.getName(), message->toString(), width - alertWidthBesideText(),
                                 alert.findColour(juce::AlertWindow::textColourId));

    // Centres the icon in the space above the button row. With a height of 200, a spacing of 10
    // and a row of 25, that space is 165 high, so the icon starts at 45 and leaves 45 below it.
    const auto iconY = (height - spacing - rowHeight - alertIconSize) * 0.5f;
    // Fitted whole into its square: filling the square would cut a wide icon off at the box's edge.
    if (const auto icon = createAlertIcon(iconType))
        icon->drawWithin(g, {spacing, iconY, alertIconSize, alertIconSize}, juce::RectanglePlacement::centred, 1.0f);

    const auto textHeight = static_cast<float>(juce::roundToInt(layout.getHeight()));
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    // The text is centred on the icon: 35 high, it starts 20 below the icon's top; 115 high, it
    // starts 20 above it. The width is the box's less alertWidthBesideText, written out.
    const juce::Rectangle<int> textArea(static_cast<int>(spacing + alertIconSize + margin),
                                        static_cast<int>((alertIconSize - textHeight) * 0.5f + iconY),
                                        static_cast<int>(width - (spacing + alertIconSize) - spacing - margin),
                                        static_cast<int>(textHeight));
    layout.draw(g, textArea.toFloat());
}

// Gives null for a type without a picture here and for a drawable that could not be parsed;
// drawAlertBox then draws the text alone, in the same place. The caller owns what it gets.
std::unique_ptr<juce::Drawable> VxLookAndFeel::createAlertIcon(int iconType) const
{
    VxDrawableId drawable{};
    VxColourId iconColour{};
    switch (iconType)
    {
    case 2: drawable = VxDrawableId::Warning; iconColour = VxColourId::Warning; break;
    case 3: drawable = VxDrawableId::Info; iconColour = VxColourId::AccentSecondary; break;
    case 4: drawable = VxDrawableId::Error; iconColour = VxColourId::Error; break;
    default: VX_ASSERT(!"case not handled."); return nullptr;
    }
    const auto& source = m_style->getDrawable(drawable);
    if (source == nullptr)
        return nullptr;
    // The icons are drawn in black, which the dark box would swallow.
    auto icon = source->createCopy();
    // Done on a copy, because the style's drawable is shared and has to stay black for the next
    // box, which may want another colour.
    icon->replaceColour(juce::Colours::black, colour(iconColour));
    return icon;
}

// The spacing at the left and right edges, the icon, and the margin between icon and text: with a
// spacing of 10 and a margin of 8, that is 103.
float VxLookAndFeel::alertWidthBesideText() const
{
    return 2.0f * dimension(VxDimensionId::Spacing) + alertIconSize + dimension(VxDimensionId::InnerMargin);
}

juce::TextLayout VxLookAndFeel::layoutAlertText(const juce::String& title, const juce::String& message, float width,
                                                juce::Colour textColour)
{
    juce::AttributedString text;
    text.append(title, getAlertWindowTitleFont());
    // The blank line belongs to the message, so a box with only a title does not grow by it.
    if (message.isNotEmpty())
        text.append("\n\n" + keepQuotedTextTogether(message), getAlertWindowMessageFont());
    text.setColour(textColour);
    text.setJustification(juce::Justification::topLeft);
    juce::TextLayout layout;
    // A box narrower than its icon and margins would give a width of zero or less; one pixel is
    // the least that is passed on.
    layout.createLayout(text, std::max(width, 1.0f));
    return layout;
}

// The box's own layout balances its lines for a narrower text than the box then shows: the text is laid out
// again for the width beside the icon, which grows (up to the screen's) until no quoted text has to break.
void VxLookAndFeel::fitAlertToText(juce::AlertWindow& alert, const juce::String& message, int& width, int& height)
{
    const auto spacing = dimension(VxDimensionId::Spacing);
    const auto rowHeight = dimension(VxDimensionId::RowHeight);
    const auto besideText = alertWidthBesideText();
    const auto widestQuoted = widestUnbrokenAlertText(keepQuotedTextTogether(message), getAlertWindowMessageFont());
    // The most the text may take with the box still on the screen, one spacing kept free on each
    // side.
    const auto screenText = static_cast<float>(alert.getParentWidth()) - besideText - 2.0f * spacing;
    // With a width of 440, 103 beside the text and a quoted name 400 wide, on a screen of 1920:
    // the box offers 337, the name asks for 401 and the screen allows 1797, so the text gets 401
    // and the box becomes 504 wide.
    const auto textWidth = std::max(static_cast<float>(width) - besideText, std::min(std::ceil(widestQuoted) + 1.0f, screenText));
    // Only the height of this layout is used, so its colour does not matter.
    const auto layout = layoutAlertText(alert.getName(), message, textWidth, juce::Colours::white);
    width = std::max(width, static_cast<int>(std::ceil(textWidth + besideText)));
    const auto tallest = std::max(alertIconSize, std::ceil(layout.getHeight()));
    // The three spacings lie above the text, between it and the buttons, and below the buttons. A
    // text 90 high with a spacing of 10 and a row of 25 needs 145. Width and height can only grow
    // here.
    height = std::max(height, static_cast<int>(std::ceil(tallest + 3.0f * spacing + rowHeight)));
    // Without this property drawAlertBox would fall back on the layout made by the box.
    alert.getProperties().set(alertMessageProperty(), message);
}

int VxLookAndFeel::getAlertWindowButtonHeight()
{
    return juce::roundToInt(dimension(VxDimensionId::RowHeight));
}

juce::Font VxLookAndFeel::getAlertWindowTitleFont()
{
    return font(VxFontId::AlertTitle);
}

juce::Font VxLookAndFeel::getAlertWindowMessageFont()
{
    return font(VxFontId::AlertText);
}

juce::Font VxLookAndFeel::getAlertWindowFont()
{
    return font(VxFontId::AlertText);
}

void VxLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

void VxLookAndFeel::drawPopupMenuItemWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area, bool highlighted,
                                                 const juce::PopupMenu::Item& item,
                                                 const juce::PopupMenu::Options& options)
{
    if (item.isSeparator)
    {
        // The line starts 8 pixels in and ends 12 before the right edge: an entry 200 wide gets a
        // line of 180. Each step stops at zero, so a very narrow menu draws none.
        const auto width = std::max(std::max(area.getWidth() - 16, 0) - 4, 0);
        const auto y = area.getY() + std::min(area.getHeight(), juce::roundToInt(area.getHeight() * 0.5 - 0.5));
        g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha(static_cast<juce::uint8>(0x4C)));
        g.fillRect(area.getX() + 8, y, width, 1);
        return;
    }

    // A default colour means that the item has none of its own, and the menu's text colour is
    // used.
    auto textColour = item.colour != juce::Colour() ? item.colour : findColour(juce::PopupMenu::textColourId);
    if (highlighted && item.isEnabled)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(area.reduced(1));
        // The highlight replaces even the item's own colour. A disabled item takes the other
        // branch, and so shows no reaction to the mouse.
        textColour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        textColour = textColour.withMultipliedAlpha(item.isEnabled ? 1.0f : 0.5f);
    }
    g.setColour(textColour);

    const auto itemFont = popupMenuItemFont(options);
    g.setFont(itemFont);
    const auto layout = layoutPopupMenuItem(area, item);
    // Image and tick share one column, and the image wins: a ticked item that has an image shows
    // no dot.
    if (item.image != nullptr)
    {
        item.image->drawWithin(g, layout.iconColumn,
                               juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (item.isTicked)
    {
        const auto tick = getTickShape(1.0f);
        // Narrows the column around its centre, and the dot is scaled to what remains: a column of
        // 26 leaves about 7.
        const auto tickArea = layout.iconColumn.reduced(layout.iconColumn.getWidth() / 2.75f, 0.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(tickArea, true));
    }

    if (hasPopupMenuSubMenu(item))
    {
        const auto arrowSize = layout.arrow.getWidth();
        const auto x = layout.arrow.getX();
        const auto centreY = layout.arrow.getCentreY();
        juce::Path arrow;
        // An open arrowhead, 0.6 as wide as it is high. With size 10 at x 100 and centre 15 it
        // runs from (100, 10) by (106, 15) to (100, 20).
        arrow.startNewSubPath(x, centreY - arrowSize / 2.0f);
        arrow.lineTo(x + 0.6f * arrowSize, centreY);
        arrow.lineTo(x, centreY + arrowSize / 2.0f);
        g.strokePath(arrow, juce::PathStrokeType(2.0f));
    }

    // Cut, never squeezed: every entry of a list at one size, whether or not it carries a mark.
    g.drawFittedText(getPopupMenuItemText(item, area, options), layout.text, juce::Justification::centredLeft, 1, 1.0f);
    if (item.shortcutKeyDescription.isNotEmpty())
        g.drawFittedText(formatShortcutText(item.shortcutKeyDescription), layout.text,
                         juce::Justification::centredRight, 1);
}

// Divides an entry into mark column, text and submenu arrow. Drawing, cutting and the test for a
// cut text all use this one division, so they agree on the room for the text.
VxLookAndFeel::PopupMenuItemLayout VxLookAndFeel::layoutPopupMenuItem(const juce::Rectangle<int>& area,
                                                                      const juce::PopupMenu::Item& item)
{
    PopupMenuItemLayout layout;
    auto r = area.reduced(1);
    r.reduce(std::min(area.getWidth() / 20, 5), 0);
    // An entry of 200 by 24 loses 1 pixel all round and 5 more at each side, which leaves 188 by
    // 22. The column takes 17 of that and the right margin 3, so the text has 168; an image costs
    // it 8 more.
    const auto columnWidth = std::min(r.getWidth(), juce::roundToInt(r.getHeight() / 1.3));
    layout.iconColumn = r.removeFromLeft(columnWidth).toFloat();
    if (item.image != nullptr)
        r.removeFromLeft(juce::roundToInt(r.getHeight() / 1.3 * 0.5));
    if (hasPopupMenuSubMenu(item))
    {
        // The arrow is sized by the menu font, not by the entry's height: an ascent of 15 gives an
        // arrow of 9.
        const auto arrowSize = 0.6f * getPopupMenuFont().getAscent();
        const auto arrowArea = r.removeFromRight(std::min(r.getWidth(), static_cast<int>(arrowSize))).toFloat();
        layout.arrow = {arrowArea.getX(), arrowArea.getCentreY() - arrowSize / 2.0f, arrowSize, arrowSize};
    }
    r.removeFromRight(std::min(r.getWidth(), 3));
    layout.text = r;
    return layout;
}

juce::String VxLookAndFeel::getPopupMenuItemText(const juce::PopupMenu::Item& item, const juce::Rectangle<int>& area,
                                                 const juce::PopupMenu::Options& options)
{
    const auto width = static_cast<float>(layoutPopupMenuItem(area, item).text.getWidth());
    return cutText(item.text, popupMenuItemFont(options), width);
}

bool VxLookAndFeel::isPopupMenuItemTextCut(const juce::PopupMenu::Item& item, const juce::Rectangle<int>& area,
                                           const juce::PopupMenu::Options& options)
{
    const auto width = static_cast<float>(layoutPopupMenuItem(area, item).text.getWidth());
    // The same font, width and limit as in cutText, so the answer is true just when
    // getPopupMenuItemText shortens the text.
    return popupMenuItemFont(options).getStringWidthFloat(item.text) > width;
}

const juce::Font& VxLookAndFeel::popupMenuItemFont(const juce::PopupMenu::Options& options) const
{
    // Entries of menus opened from the menu bar are drawn in the menu font, those of other menus
    // in the body font.
    return font(isInMenuBarForLookAndFeel(options) ? VxFontId::Menu : VxFontId::Body);
}

juce::Font VxLookAndFeel::getPopupMenuFont()
{
    return font(VxFontId::Menu);
}

void VxLookAndFeel::getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool separator, int standardHeight,
                                                         int& idealWidth, int& idealHeight,
                                                         const juce::PopupMenu::Options& options)
{
    if (separator)
    {
        idealWidth = 50;
        // A tenth of an entry's height: 30 gives 3.
        idealHeight = standardHeight > 0 ? standardHeight / 10 : 10;
        return;
    }
    auto itemFont = getPopupMenuFont();
    // A given height limits the font, so that the text keeps some room above and below: at 26 the
    // font may be 20 high at most.
    if (standardHeight > 0 && itemFont.getHeight() > standardHeight / 1.3f)
        itemFont.setHeight(standardHeight / 1.3f);
    // Without a given height the font decides. A font 20 high gives 26, and with the 3 pixels
    // added below the entry is 29 high; a text 80 wide then asks for 80 + 58 = 138.
    if (standardHeight < 1)
        standardHeight = juce::roundToInt(itemFont.getHeight() * 1.3f);
    idealHeight = standardHeight + 3;
    if (isInMenuBarForLookAndFeel(options) || options.getMinimumWidth() < 1)
        idealWidth = static_cast<int>(std::ceil(itemFont.getStringWidthFloat(text))) + 2 * idealHeight;
    else
        idealWidth = static_cast<int>(options.getMinimumWidth() * 0.8 - 4);
}

void VxLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    // The lowest pixel row is a line in another colour; a bar without height gets no line.
    const auto lineHeight = std::min(height, 1);
    g.setColour(colour(VxColourId::MenuBarHighlight));
    g.fillRect(0, height - lineHeight, width, lineHeight);
    g.setColour(colour(VxColourId::HighlightOutline2));
    g.fillRect(0, 0, width, height - lineHeight);
}

int VxLookAndFeel::getDefaultMenuBarHeight()
{
    return 28;
}

juce::Font VxLookAndFeel::getMenuBarFont(juce::MenuBarComponent&, int, const juce::String&)
{
    return font(VxFontId::Menu);
}

void VxLookAndFeel::drawMenuBarItem(juce::Graphics& g, int width, int height, int index, const juce::String& text,
                                    bool overItem, bool menuOpen, bool, juce::MenuBarComponent& bar)
{
    if (!bar.isEnabled())
    {
        g.setColour(colour(VxColourId::Neutral));
    }
    else if (menuOpen || overItem)
    {
        const auto left = std::min(width, 2);
        g.setColour(colour(VxColourId::RowBackground));
        // Leaves two pixels free on the left, as a gap to the neighbouring item, and the lowest
        // row, so that the bar's line stays visible.
        g.fillRect(left, 0, width - left, height - std::min(height, 1));
        g.setColour(colour(VxColourId::AccentSecondary));
    }
    else
    {
        g.setColour(colour(VxColourId::TextBright));
    }
    g.setFont(getMenuBarFont(bar, index, text));
    g.drawFittedText(text, 0, 0, width, height, juce::Justification::centred, 1);
}

void VxLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                 juce::ComboBox& box)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    g.setColour(colour(VxColourId::HighlightOutline0));
    // Two fills, the second a pixel smaller on each side, make a border one pixel wide: at a width
    // of 100 they are 99 and 97 wide.
    g.fillRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 1.0f);
    g.setColour(colour(VxColourId::FrameFill));
    g.fillRoundedRectangle(1.5f, 1.5f, std::max(w - 3.0f, 0.0f), std::max(h - 3.0f, 0.0f), 0.5f);

    // A whole number division, so a height of 25 gives 12. The arrow's centre lies that far from
    // the right edge as well, which keeps it in the middle of a square at the end of the box.
    const auto halfHeight = static_cast<float>(height / 2);
    const auto centreX = w - halfHeight;
    juce::Path arrow;
    arrow.addTriangle(centreX - 4.5f, halfHeight - 3.0f, centreX, halfHeight + 3.0f, centreX + 4.5f, halfHeight - 3.0f);
    g.setColour(colour(box.isEnabled() ? VxColourId::Accent : VxColourId::Neutral));
    g.fillPath(arrow);
    if (box.hasKeyboardFocus(true))
        drawFocusMark(g, *m_style, juce::Rectangle<float>(w, h), 1.0f);
}

juce::Font VxLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return font(VxFontId::Body);
}

void VxLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // A label that can be edited is framed like a text field; a VxValueLabel is left without the
    // frame.
    if ((label.isEditableOnSingleClick() || label.isEditableOnDoubleClick()) &&
        dynamic_cast<VxValueLabel*>(&label) == nullptr)
        m_style->drawHighlightFrame(g, label.getLocalBounds().toFloat(), 0, 0);
    // The editor on top shows the text meanwhile; drawing it here too would put it behind the one
    // being typed.
    if (label.isBeingEdited())
        return;

    const auto textColour = label.findColour(juce::Label::textColourId);
    g.setColour(label.isEnabled() ? textColour : textColour.withMultipliedAlpha(0.5f));
    const auto labelFont = getLabelFont(label);
    g.setFont(labelFont);
    const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
    const auto maxLines = labelLineCount(label);
    // The length is limited first, because the measuring in fitMarkedText takes longer the longer
    // the text is.
    const auto shown = drawableLabelText(label.getText(), area.getWidth(), maxLines);
    // drawFittedText shortens a line from its end, which would take the " *" away; a marked text
    // is therefore cut before its mark. With several lines the text goes on as it is.
    const auto text = maxLines == 1 ? fitMarkedText(shown, labelFont, static_cast<float>(area.getWidth())) : shown;
    g.drawFittedText(text, area, label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());
}

int VxLookAndFeel::labelLineCount(juce::Label& label)
{
    // Asks the label's own look and feel, which need not be this object, for border and font.
    auto& lookAndFeel = label.getLookAndFeel();
    const auto area = lookAndFeel.getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
    const auto lineHeight = lookAndFeel.getLabelFont(label).getHeight();
    // Only whole lines count: an area 40 high holds two lines of 15. An area lower than one line
    // still counts as one.
    return std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / lineHeight));
}

bool VxLookAndFeel::isLabelTextCut(juce::Label& label)
{
    auto& lookAndFeel = label.getLookAndFeel();
    const auto area = lookAndFeel.getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
    // A label with room for two or more lines gives false, however long its text is.
    return labelLineCount(label) == 1 &&
           lookAndFeel.getLabelFont(label).getStringWidthFloat(label.getText()) > static_cast<float>(area.getWidth());
}

// Laying out a text takes time with its length, and fitting a line drops one character at a time: no more
// characters are drawn than the lines could show at a pixel each, so that a long text cannot hold the window.
juce::String VxLookAndFeel::drawableLabelText(const juce::String& text, int width, int maxLines)
{
    // A label 100 wide with two lines keeps 200 characters at most; a width of zero counts as one
    // pixel.
    const auto most = static_cast<std::size_t>(std::max(1, width)) * static_cast<std::size_t>(maxLines);
    // A text has at least as many UTF-8 bytes as characters, so one that passes this test is
    // certainly short enough.
    if (text.getNumBytesAsUTF8() <= most)
        return text;
    const juce::String mark(" *");
    const auto kept = text.substring(0, static_cast<int>(most));
    // The mark stood at the end that was cut off. It is put back, since fitMarkedText looks for it
    // there.
    return text.endsWith(mark) ? kept + mark : kept;
}

juce::String VxLookAndFeel::fitMarkedText(const juce::String& text, const juce::Font& font, float width)
{
    // Unmarked texts are left to drawFittedText, which sets an ellipsis of its own.
    return text.endsWith(" *") ? cutText(text, font, width) : text;
}

// The longest start of the name that fits beside the ellipsis (and the mark), found by halving, so that a long
// name takes few measurements.
juce::String VxLookAndFeel::cutText(const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat(text) <= width)
        return text;
    const juce::String mark(" *");
    const auto marked = text.endsWith(mark);
    // The mark is set aside, so that the cutting happens in the name and the mark returns after
    // the ellipsis.
    const auto name = marked ? text.dropLastCharacters(mark.length()) : text;
    const auto tail = juce::String::charToString(static_cast<juce::juce_wchar>(0x2026)) + (marked ? mark : juce::String());
    // Blanks at the cut are dropped, so that the ellipsis follows a letter: keeping "My " of "My
    // Song" shows "My" and the ellipsis.
    const auto shown = [&](int kept) { return name.substring(0, kept).trimEnd() + tail; };
    // The answer lies between the two: fitting is the longest start known to fit, tooLong one
    // taken not to. For 20 characters of which 12 fit, the pair goes 0/20, 10/20, 10/15, 12/15,
    // 12/13 and stops after four measurements.
    int fitting = 0;
    int tooLong = name.length();
    while (tooLong - fitting > 1)
    {
        const auto middle = fitting + (tooLong - fitting) / 2;
        if (font.getStringWidthFloat(shown(middle)) <= width)
            fitting = middle;
        else
            tooLong = middle;
    }
    // If not even one character fits, what remains is the ellipsis with its mark, and that is not
    // measured against the width.
    return shown(fitting);
}

juce::Font VxLookAndFeel::getLabelFont(juce::Label& label)
{
    // A font equal to that of a new label is taken to mean that none was chosen, and gives way to
    // the body font; any other font is kept.
    if (label.getFont() == juce::Label().getFont())
        return font(VxFontId::Body);
    return label.getFont();
}

// Used both for the size and for the drawing, so that the lines break in the same places in both.
juce::TextLayout VxLookAndFeel::layoutTooltip(const juce::String& text) const
{
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::topLeft);
    attributed.append(formatTooltipText(text), font(VxFontId::Tooltip), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayout(attributed, dimension(VxDimensionId::TooltipMaxWidth));
    return layout;
}

juce::Rectangle<int> VxLookAndFeel::getTooltipBounds(const juce::String& text, juce::Point<int> mouse,
                                                     juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip(text);
    // Room around the text, matching the insets in drawTooltip: a layout of 100 by 40 gives a
    // tooltip of 112 by 48, with the text starting at (6, 3).
    const auto w = static_cast<int>(layout.getWidth() + 12.0f);
    const auto h = static_cast<int>(layout.getHeight() + 8.0f);
    const auto mx = mouse.x;
    const auto my = mouse.y;
    const auto px = parentArea.getX();
    const auto py = parentArea.getY();

    // In the upper half the tooltip goes to the left of the mouse, above it if there is room. For
    // a size of 112 by 48, the mouse at (500, 100) gives (383, 47); at (500, 40) there is no room
    // above, and it goes below, to (383, 45).
    if (my < py + parentArea.getHeight() / 2)
        return {mx - w - 5, my - h >= 10 ? my - h - 5 : my + 5, w, h};
    // In the lower half the first place that fits is taken, to the right and below before to the
    // left and above. In an area of 1920 by 1080, the mouse at (1900, 1060) leaves no room on the
    // right, so a tooltip of 112 by 48 goes to (1783, 1007).
    if (mx + 15 + w < parentArea.getRight() && my + 15 + h < parentArea.getBottom())
        return {mx + 15, my + 15, w, h};
    if (mx - w - 5 > px && my - h - 5 > py)
        return {mx - w - 5, my - h - 5, w, h};
    // The last resort, to the right and above, is taken without a test against the area.
    return {mx + 15, my - h - 5, w, h};
}

void VxLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour(juce::Colour(tooltipBackgroundArgb));
    g.fillRoundedRectangle(juce::Rectangle<int>(width, height).toFloat(), 2.0f);
    layoutTooltip(text).draw(g, juce::Rectangle<int>(6, 3, std::max(width - 12, 0), std::max(height - 6, 0)).toFloat());
}

int VxLookAndFeel::getTabButtonOverlap(int)
{
    // A negative overlap sets neighbouring tabs one pixel apart.
    return -1;
}

int VxLookAndFeel::getTabButtonBestWidth(juce::TabBarButton& button, int)
{
    // Measured in the font drawTabButton uses, with the margin added on both sides: a text 60 wide
    // with a margin of 8 gives 76.
    const auto tabFont = getTabButtonFont(button, static_cast<float>(button.getHeight()));
    return static_cast<int>(std::ceil(tabFont.getStringWidthFloat(button.getButtonText()))) +
           2 * juce::roundToInt(dimension(VxDimensionId::InnerMargin));
}

void VxLookAndFeel::drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    g.setColour(colour(button.getToggleState() ? VxColourId::AccentSecondary : VxColourId::Accent));
    g.setFont(getTabButtonFont(button, static_cast<float>(button.getHeight())));
    g.drawFittedText(button.getButtonText(), button.getTextArea(), juce::Justification::centred, 1);
}

juce::Font VxLookAndFeel::getTabButtonFont(juce::TabBarButton&, float)
{
    return font(VxFontId::Heading);
}

// Left empty so that the base class paints no decoration behind the front tab.
void VxLookAndFeel::drawTabAreaBehindFrontButton(juce::TabbedButtonBar&, juce::Graphics&, int, int)
{
}
} // namespace VX::UI
