#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// The stand-in of an entry in a drop-down's list: drawn as the look and feel draws any entry (a marked text keeps
// its mark), with the entry's whole text as its tooltip where the list is too narrow for it. It reads the entry
// it stands for, so that a changed text shows.
// An open list is a window of its own, which the tooltip window of the window below it does not serve: while it
// stands in an open list, an entry holds the one tooltip window that the entries of open lists share.
class VxTooltipMenuItem : public juce::PopupMenu::CustomComponent, public juce::TooltipClient
{
public:
    // The box, whose list holds the entry, outlives it.
    explicit VxTooltipMenuItem(juce::ComboBox& box);

    // The entry's whole text while the list cuts it, else nothing.
    juce::String getTooltip() override;

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics& g) override;
    void parentHierarchyChanged() override;

private:
    // The options the box opens its list with, as far as they concern an entry.
    juce::PopupMenu::Options listOptions() const;

    juce::ComboBox& m_box;
    std::shared_ptr<juce::TooltipWindow> m_list_tooltips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTooltipMenuItem)
};
} // namespace VX::UI
