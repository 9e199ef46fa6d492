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
    UI::VxLookAndFeel m_look_and_feel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
} // namespace VX::Main
