#pragma once

#include "Components/Presets/VxPreset.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace VX::UI
{
// A titled group of presets; only the user group takes drops, which move a preset within it.
class VxPresetTreeViewItemGroup : public juce::TreeViewItem, public VxUIComponent
{
public:
    VxPresetTreeViewItemGroup(juce::String title, const std::vector<std::shared_ptr<Preset::VxPreset>>& presets,
                              bool acceptsDrops);

    bool mightContainSubItems() override { return true; }
    int getItemHeight() const override { return 35; }
    bool canBeSelected() const override { return false; }
    void paintItem(juce::Graphics& g, int width, int height) override;
    // A group never closes on a double click.
    void itemDoubleClicked(const juce::MouseEvent&) override {}
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

    const juce::String& getTitle() const { return m_title; }

private:
    juce::String m_title;
    bool m_accepts_drops;
};
} // namespace VX::UI
