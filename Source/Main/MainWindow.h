#pragma once

#include "UserInterface/Appearance/VxLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::Main
{
// The application's one main window: native title bar, the application's look and feel, the main
// component as content. It is built invisible; it shows once the start-up has placed it.
class MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow(const juce::String& name);
    ~MainWindow() override;

    // Starts the quit unless a modal dialog is open.
    void closeButtonPressed() override;
    // The focus that comes back from another window goes to the window itself.
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    // The smallest size the window can take: the style's default width and that width over its aspect ratio.
    static juce::Point<int> getMinimumWindowSize();

private:
    // A click on a button or drop-down of the window hands the keyboard focus back to the window.
    class ClickedControlFocus : public juce::MouseListener
    {
    public:
        explicit ClickedControlFocus(MainWindow& window) : m_window(window) {}
        void mouseDown(const juce::MouseEvent& event) override;

    private:
        MainWindow& m_window;
    };

    UI::VxLookAndFeel m_look_and_feel;
    ClickedControlFocus m_clicked_control_focus{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
} // namespace VX::Main
