#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The tree's invisible root: the factory group, then the user group, read from the preset handler.
class VxPresetTreeViewItemRoot : public juce::TreeViewItem
{
public:
    VxPresetTreeViewItemRoot();

    bool mightContainSubItems() override { return true; }
    bool canBeSelected() const override { return false; }
};
} // namespace VX::UI
