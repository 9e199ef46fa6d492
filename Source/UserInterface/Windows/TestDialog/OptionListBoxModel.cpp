/*
 * Stores option texts and tick flags by row and hands the list box freshly built items, whose
 * toggle callback writes back into the flags. Bulk changes go through forEachItem and
 * OptionListBoxItem::setSelected, so they reach the flags by the same callback as a click.
 */
#include "UserInterface/Windows/TestDialog/OptionListBoxModel.h"

namespace VX::UI
{
void OptionListBoxModel::setOptions(const juce::StringArray& options)
{
    m_options = options;
    m_ticked.clearQuick();
    m_ticked.insertMultiple(0, false, m_options.size());
}

juce::Array<bool> OptionListBoxModel::getOptionStates() const
{
    return m_ticked;
}

juce::String OptionListBoxModel::getOptionText(int row) const
{
    return row >= 0 && row < m_options.size() ? m_options[row] : juce::String();
}

void OptionListBoxModel::forEachItem(const std::function<void(OptionListBoxItem*)>& function)
{
    for (int row = 0; row < m_options.size(); ++row)
    {
        const auto found = m_items.find(row);
        if (found == m_items.end())
            continue;
        if (auto* item = found->second.getComponent())
            function(item);
    }
}

int OptionListBoxModel::getNumRows()
{
    return m_options.size();
}

void OptionListBoxModel::paintListBoxItem(int /*rowNumber*/, juce::Graphics& /*g*/, int /*width*/, int /*height*/,
                                          bool /*rowIsSelected*/)
{
}

// The list box leaves the old component to the model, so it is deleted here before its replacement
// is built; a SafePointer to it becomes null by itself. A row number past the last option gets an
// unticked item without text.
juce::Component* OptionListBoxModel::refreshComponentForRow(int rowNumber, bool /*isRowSelected*/,
                                                            juce::Component* existingComponentToUpdate)
{
    delete existingComponentToUpdate;
    const auto text = getOptionText(rowNumber);
    const bool ticked = rowNumber >= 0 && rowNumber < m_ticked.size() && m_ticked[rowNumber];
    auto* item = new OptionListBoxItem(text, rowNumber, ticked);
    item->m_on_toggle = [this](int row, bool state) {
        if (row >= 0 && row < m_options.size() && row < m_ticked.size())
            m_ticked.set(row, state);
    };
    m_items[rowNumber] = item;
    item->getButton().m_on_focus = m_on_focus;
    return item;
}
} // namespace VX::UI
