#pragma once

#include "UserInterface/Windows/TestDialog/OptionlistToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VX::UI
{
// One row of an option list: a tick box with the option's text, filling the row.
class OptionListBoxItem : public juce::Component
{
public:
    OptionListBoxItem(const juce::String& text, int row, bool ticked);

    // Sets the tick without a click and reports it like a click.
    void setSelected(bool ticked);

    int getRow() const { return m_row; }
    OptionlistToggleButton& getButton() { return m_button; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Called with the row and the new tick state when the box is clicked or set through setSelected.
    std::function<void(int, bool)> m_on_toggle;

private:
    int m_row;
    OptionlistToggleButton m_button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OptionListBoxItem)
};
} // namespace VX::UI
