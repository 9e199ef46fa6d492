#include "UserInterface/Controls/VxTooltipMenuItem.h"

#include "UserInterface/Appearance/VxLookAndFeel.h"

namespace VX::UI
{
VxTooltipMenuItem::VxTooltipMenuItem(juce::ComboBox& box) : juce::PopupMenu::CustomComponent(true), m_box(box) {}

juce::String VxTooltipMenuItem::getTooltip()
{
    const auto* item = getItem();
    if (item == nullptr)
        return {};
    bool cut = false;
    if (auto* lookAndFeel = dynamic_cast<VxLookAndFeel*>(&getLookAndFeel()))
        cut = lookAndFeel->isPopupMenuItemTextCut(*item, getLocalBounds(), listOptions());
    else
        cut = getLookAndFeel().getPopupMenuFont().getStringWidthFloat(item->text) > static_cast<float>(getWidth());
    return cut ? item->text : juce::String();
}

void VxTooltipMenuItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    const auto options = listOptions();
    const auto* item = getItem();
    m_box.getLookAndFeel().getIdealPopupMenuItemSizeWithOptions(item != nullptr ? item->text : juce::String(), false,
                                                                options.getStandardItemHeight(), idealWidth,
                                                                idealHeight, options);
}

void VxTooltipMenuItem::paint(juce::Graphics& g)
{
    if (const auto* item = getItem())
        getLookAndFeel().drawPopupMenuItemWithOptions(g, getLocalBounds(), isItemHighlighted(), *item, listOptions());
}

juce::PopupMenu::Options VxTooltipMenuItem::listOptions() const
{
    for (auto* child : m_box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return m_box.getLookAndFeel().getOptionsForComboBoxPopupMenu(m_box, *label);
    return juce::PopupMenu::Options().withTargetComponent(&m_box).withMinimumWidth(m_box.getWidth());
}
} // namespace VX::UI
