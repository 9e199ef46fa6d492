/*
 * Offers each key press to the mappings as it arrived and, if nobody takes it, a second time as
 * the listed key it stands for. The translation table is consulted only after the first attempt,
 * so a command mapped to the delivered key itself takes precedence.
 */
#include "UserInterface/Command/VxCommandKeyListener.h"

namespace VX::UI
{
namespace
{
struct DeliveredKey
{
    int keyCode;
    int modifiers;
    int listedKeyCode;
    int listedModifiers;
};

constexpr int commandKeyCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int commandKeyShift = juce::ModifierKeys::shiftModifier;

// Keys that arrive otherwise than the command table lists them, with the listed key they stand for.
constexpr DeliveredKey deliveredCommandKeys[] = {
    {'+', commandKeyCtrl | commandKeyShift, '+', commandKeyCtrl},
    {'=', commandKeyCtrl, '+', commandKeyCtrl},
};
} // namespace

VxCommandKeyListener::VxCommandKeyListener(juce::KeyPressMappingSet& mappings) : m_mappings(mappings) {}

juce::KeyPress VxCommandKeyListener::listedKeyFor(const juce::KeyPress& key)
{
    // Modifiers must match exactly: Ctrl+= becomes Ctrl++, but Ctrl+Alt+= stays as it is. The
    // typed character is kept.
    for (const auto& delivered : deliveredCommandKeys)
        if (key.getKeyCode() == delivered.keyCode && key.getModifiers().getRawFlags() == delivered.modifiers)
            return juce::KeyPress(delivered.listedKeyCode, juce::ModifierKeys(delivered.listedModifiers),
                                  key.getTextCharacter());
    return key;
}

bool VxCommandKeyListener::keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (m_mappings.keyPressed(key, originatingComponent))
        return true;
    const auto listed = listedKeyFor(key);
    // Without the comparison, a key with no listed counterpart would be offered to the mappings
    // twice.
    return listed != key && m_mappings.keyPressed(listed, originatingComponent);
}

bool VxCommandKeyListener::keyStateChanged(bool isKeyDown, juce::Component* originatingComponent)
{
    return m_mappings.keyStateChanged(isKeyDown, originatingComponent);
}
} // namespace VX::UI
