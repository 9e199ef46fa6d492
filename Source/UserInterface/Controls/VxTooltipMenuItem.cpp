#include "UserInterface/Controls/VxTooltipMenuItem.h"

#include "UserInterface/Appearance/VxLookAndFeel.h"

namespace VX::UI
{
namespace
{
// A tooltip window on the desktop that answers only for the entries of open lists, so that no control of a
// window below, which has a tooltip window of its own, shows its tip twice.
class ListTooltipWindow : public juce::TooltipWindow
{
public:
    ListTooltipWindow() : juce::TooltipWindow(nullptr) {}

    juce::String getTipFor(juce::Component& component) override
    {
        if (dynamic_cast<VxTooltipMenuItem*>(&component) == nullptr)
            return {};
        return juce::TooltipWindow::getTipFor(component);
    }
};

std::shared_ptr<juce::TooltipWindow> sharedListTooltipWindow()
{
    static std::weak_ptr<juce::TooltipWindow> shared;
    auto window = shared.lock();
    if (window == nullptr)
    {
        window = std::make_shared<ListTooltipWindow>();
        shared = window;
    }
    return window;
}
} // namespace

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

// The list's window gives an entry its parent when it opens and takes it away when it closes.
void VxTooltipMenuItem::parentHierarchyChanged()
{
    if (getParentComponent() != nullptr)
    {
        if (m_list_tooltips == nullptr)
            m_list_tooltips = sharedListTooltipWindow();
    }
    else
    {
        m_list_tooltips.reset();
    }
}

juce::PopupMenu::Options VxTooltipMenuItem::listOptions() const
{
    for (auto* child : m_box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return m_box.getLookAndFeel().getOptionsForComboBoxPopupMenu(m_box, *label);
    return juce::PopupMenu::Options().withTargetComponent(&m_box).withMinimumWidth(m_box.getWidth());
}
} // namespace VX::UI
