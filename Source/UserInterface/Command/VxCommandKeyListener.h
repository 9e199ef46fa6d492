#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// Hands the keys a component receives to the command manager's key mappings. A listed key that the keyboard
// delivers in another form also reaches its command: on common layouts the "+" of Ctrl++ is typed with Shift
// (and arrives with it), and users of audio editors press Ctrl+= for it. The menus keep showing the listed key.
class VxCommandKeyListener : public juce::KeyListener
{
public:
    explicit VxCommandKeyListener(juce::KeyPressMappingSet& mappings);

    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) override;

    // The listed key that a pressed key stands for; the key itself when it stands for no other.
    static juce::KeyPress listedKeyFor(const juce::KeyPress& key);

private:
    juce::KeyPressMappingSet& m_mappings;
};
} // namespace VX::UI
