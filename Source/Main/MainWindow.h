#pragma once

#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "UserInterface/Common/VxWindowOwners.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::Main
{
// The application's one main window: native title bar, the application's look and feel, the main
// component as content. It is built invisible; it shows once the start-up has placed it.
class MainWindow : public juce::DocumentWindow, private juce::FocusChangeListener
{
public:
    explicit MainWindow(const juce::String& name);
    ~MainWindow() override;

    // Starts the quit unless a modal dialog is open.
    void closeButtonPressed() override;
    // The keys the window gets itself (at the start, back from another window) go where they were last in it.
    void focusGained(FocusChangeType cause) override;
    // Keys that come back from another window go where they were last in the window, never to a button or
    // drop-down: those hand them on to the content.
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    // A crash's alert stands over the window.
    void visibilityChanged() override;

    // The smallest size the window can take: the style's default width and that width over its aspect ratio.
    static juce::Point<int> getMinimumWindowSize();

private:
    // Buttons and drop-downs take keys that change settings: Return clicks, the arrows switch the entry.
    bool isSettingsControlWithFocus() const;
    // The content's keys are the commands' (the transport's arrows, Return Playhead).
    void handKeysToContent();
    void handKeysBack();
    // Remembers the part of the window that had the keys last.
    void globalFocusChanged(juce::Component* focused) override;

    // A click that leaves the keyboard focus on a button or drop-down of the window hands it to the content.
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
    juce::Component::SafePointer<juce::Component> m_last_keys_holder;
    // The dialogs and the windows kept on top stand over this window.
    UI::VxWindowOwners m_window_owners{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
} // namespace VX::Main
