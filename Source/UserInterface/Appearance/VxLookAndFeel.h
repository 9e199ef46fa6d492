#pragma once

#include "UserInterface/Appearance/VxIStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// The application's look and feel; every component draws with it once the main window has made it the
// desktop's default. Everything not overridden here keeps JUCE's dark scheme.
class VxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Throws the registry's "Interface not found: " error when no style is registered.
    VxLookAndFeel();
    // With a style of its own, which outlives it: in a process that registers none.
    explicit VxLookAndFeel(Style::VxIStyle& style);

    // Tooltip texts read "Save project (Ctrl+S)" instead of the command manager's "Save project [ctrl + S]".
    static juce::String formatTooltipText(const juce::String& text);
    // Key texts of menu items, without "shortcut: " and quotes.
    static juce::String formatShortcutText(const juce::String& text);
    // A text marked as modified (ending in " *") that is wider than the width keeps its mark: the name before it
    // is cut and ends in an ellipsis. Other texts, and texts that fit, stay as they are.
    static juce::String fitMarkedText(const juce::String& text, const juce::Font& font, float width);
    // Any text wider than the width, cut to it at the font's size: it ends in an ellipsis, before its mark of
    // modification when it has one. A text that fits stays as it is.
    static juce::String cutText(const juce::String& text, const juce::Font& font, float width);
    // The text a label of that width and number of lines draws: a text with more bytes than pixels of the lines
    // is cut to as many characters, a mark of modification kept.
    static juce::String drawableLabelText(const juce::String& text, int width, int maxLines);

    // The mark of the control that has the keyboard focus: an outline inside the area in the accent colour, which
    // every focusable control draws over itself, the custom drawn ones (knobs, switches) as well.
    static void drawFocusMark(juce::Graphics& g, const Style::VxIStyle& style, juce::Rectangle<float> area,
                              float cornerSize);
    // The same mark drawn outside a control that fills its bounds to the edge (a check box sized to its text),
    // with room between the mark and what the control draws; for the controls that ask for a focus outline.
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent(juce::Component& component) override;

    juce::Path getTickShape(float height) override;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool over,
                              bool down) override;
    int getTextButtonWidthToFitText(juce::TextButton& button, int height) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool over, bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool over, bool down) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool enabled, bool over, bool down) override;

    void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType,
                                         int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& layout) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItemWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area, bool highlighted,
                                      const juce::PopupMenu::Item& item,
                                      const juce::PopupMenu::Options& options) override;
    juce::Font getPopupMenuFont() override;
    // The text an entry draws in that area, cut to it (a marked text keeps its mark), and whether its whole text
    // is too wide for its place.
    juce::String getPopupMenuItemText(const juce::PopupMenu::Item& item, const juce::Rectangle<int>& area,
                                      const juce::PopupMenu::Options& options);
    bool isPopupMenuItemTextCut(const juce::PopupMenu::Item& item, const juce::Rectangle<int>& area,
                                const juce::PopupMenu::Options& options);
    void getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool separator, int standardHeight,
                                              int& idealWidth, int& idealHeight,
                                              const juce::PopupMenu::Options& options) override;
    void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool over,
                               juce::MenuBarComponent& bar) override;
    int getDefaultMenuBarHeight() override;
    juce::Font getMenuBarFont(juce::MenuBarComponent& bar, int index, const juce::String& text) override;
    void drawMenuBarItem(juce::Graphics& g, int width, int height, int index, const juce::String& text,
                         bool overItem, bool menuOpen, bool overBar, juce::MenuBarComponent& bar) override;

    void drawComboBox(juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;

    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont(juce::Label& label) override;
    // Whether a one-line label is too narrow for its whole text, as the label's look and feel lays it out.
    static bool isLabelTextCut(juce::Label& label);

    juce::Rectangle<int> getTooltipBounds(const juce::String& text, juce::Point<int> mouse,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    int getTabButtonOverlap(int depth) override;
    int getTabButtonBestWidth(juce::TabBarButton& button, int depth) override;
    void drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool over, bool down) override;
    juce::Font getTabButtonFont(juce::TabBarButton& button, float height) override;
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h) override;

private:
    // Where a popup-menu entry draws its icon, its sub-menu arrow and its text.
    struct PopupMenuItemLayout
    {
        juce::Rectangle<float> iconColumn;
        juce::Rectangle<float> arrow;
        juce::Rectangle<int> text;
    };
    PopupMenuItemLayout layoutPopupMenuItem(const juce::Rectangle<int>& area, const juce::PopupMenu::Item& item);
    const juce::Font& popupMenuItemFont(const juce::PopupMenu::Options& options) const;
    static int labelLineCount(juce::Label& label);
    juce::TextLayout layoutTooltip(const juce::String& text) const;
    // The title and message of a box with an icon, laid out for the width right of the icon.
    juce::TextLayout layoutAlertText(const juce::String& title, const juce::String& message, float width,
                                     juce::Colour textColour);
    // The width of a box with an icon beside its text, less the text's.
    float alertWidthBesideText() const;
    void fitAlertToText(juce::AlertWindow& alert, const juce::String& message, int& width, int& height);
    // The icon of the alert type in its style colour; none for a type without one.
    std::unique_ptr<juce::Drawable> createAlertIcon(int iconType) const;
    const juce::Colour& colour(Style::VxColourId id) const { return m_style->getColour(id); }
    const juce::Font& font(Style::VxFontId id) const { return m_style->getFont(id); }
    float dimension(Style::VxDimensionId id) const { return m_style->getDimension(id); }

    Style::VxIStyle* m_style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxLookAndFeel)
};
} // namespace VX::UI
