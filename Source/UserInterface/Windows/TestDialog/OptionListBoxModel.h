#pragma once

#include "UserInterface/Windows/TestDialog/OptionListBoxItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace VX::UI
{
// The rows of a list of options that the user ticks independently of the list's own row selection. Keeps the
// tick state of every row, so a row the list box builds anew shows it again. Message thread only.
class OptionListBoxModel : public juce::ListBoxModel
{
public:
    OptionListBoxModel() = default;
    ~OptionListBoxModel() override = default;

    // New texts, every row unticked. The owner updates the list box's content afterwards.
    void setOptions(const juce::StringArray& options);
    // One flag per row, in row order.
    juce::Array<bool> getOptionStates() const;
    // The text of the row; empty beyond the last option.
    juce::String getOptionText(int row) const;
    // Calls the function with the item of every option row, in row order; a row without an item (never built,
    // or deleted by the list box since) is skipped.
    void forEachItem(const std::function<void(OptionListBoxItem*)>& function);

    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    // Always a new item for the row, showing the stored tick state; the row selection plays no part.
    juce::Component* refreshComponentForRow(int rowNumber, bool isRowSelected,
                                            juce::Component* existingComponentToUpdate) override;

    // Called when a tick box of this list gains the keyboard focus. Set by the owner after setOptions, before
    // the list box first builds its rows.
    std::function<void()> m_on_focus;

private:
    juce::StringArray m_options;
    juce::Array<bool> m_ticked;
    // The item last built for each row. The list box owns the items and may delete them at any time.
    std::map<int, juce::Component::SafePointer<OptionListBoxItem>> m_items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OptionListBoxModel)
};
} // namespace VX::UI
