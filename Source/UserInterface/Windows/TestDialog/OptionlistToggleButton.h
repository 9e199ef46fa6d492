#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VX::UI
{
// The tick box of one option row. A click toggles it; gaining the keyboard focus (which a click gives it)
// tells the owning list that the user works in it.
class OptionlistToggleButton : public juce::ToggleButton
{
public:
    explicit OptionlistToggleButton(const juce::String& text);

    void focusGained(juce::Component::FocusChangeType cause) override;

    // Empty until the list's model copies its own callback in.
    std::function<void()> m_on_focus;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OptionlistToggleButton)
};
} // namespace VX::UI
