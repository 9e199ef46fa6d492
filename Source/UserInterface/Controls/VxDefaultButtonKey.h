#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Return as the key of a window's default button (OK, Next, Export). A JUCE button that has the keyboard focus
// takes Return as a click of its own before the default button's shortcut sees the key: a switch clicked just
// before would flip back, and a focused default button would be clicked twice. While a switch or the default
// button itself has the focus, Return is left to the shortcut alone; any other focused button clicks on Return.
// A focused drop-down opens its list on Return, but JUCE's drop-down passes the key's press on to the shortcut:
// the list then takes the release, and the default button, left pressed, clicked on the next key of any kind
// (Escape closing the list applied the dialog). Return's changes stay with a focused drop-down as with a button.
class VxDefaultButtonKey : public juce::ReferenceCountedObject,
                           private juce::FocusChangeListener,
                           private juce::KeyListener
{
public:
    // Adds Return as the button's shortcut; the guard lives as long as the button.
    static void makeDefault(juce::Button& button);

    ~VxDefaultButtonKey() override;

private:
    explicit VxDefaultButtonKey(juce::Button& button);

    void globalFocusChanged(juce::Component* focused) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;
    // A button or a drop-down, whose own key Return is unless it leaves Return to the default button.
    static bool takesReturnItself(const juce::Component* focused);
    bool leavesReturnToDefault(const juce::Component* focused) const;
    void releaseGuarded();

    juce::Component::SafePointer<juce::Button> m_button;
    juce::Component::SafePointer<juce::Component> m_guarded;
    bool m_return_kept = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxDefaultButtonKey)
};
} // namespace VX::UI
