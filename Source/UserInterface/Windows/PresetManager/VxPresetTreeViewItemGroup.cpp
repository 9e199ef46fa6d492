/*
 * Draws a group title and turns a drop between the group's rows into a move in the preset handler.
 * The constructor makes one row per preset, in list order, so a row's index is also its preset's
 * place in that list. A dragged row brings its index as the drag description; itemDropped looks
 * the row up by it and passes on direction and distance, without moving any row itself.
 */
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemGroup.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeView.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemPreset.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::UI
{
VxPresetTreeViewItemGroup::VxPresetTreeViewItemGroup(juce::String title,
                                                     const std::vector<std::shared_ptr<Preset::VxPreset>>& presets,
                                                     bool acceptsDrops)
    : m_title(std::move(title)), m_accepts_drops(acceptsDrops)
{
    for (const auto& preset : presets)
        addSubItem(new VxPresetTreeViewItemPreset(preset));
}

void VxPresetTreeViewItemGroup::paintItem(juce::Graphics& g, int width, int height)
{
    g.setColour(m_style->getColour(Style::VxColourId::AccentSecondary));
    g.setFont(m_style->getFont(Style::VxFontId::GroupTitle));
    g.drawText(m_title, juce::Rectangle<int>(10, 10, width - 20, height - 20), juce::Justification::centredLeft, true);
}

// Only rows of this tree may be dropped here, and only user presets carry an integer description.
bool VxPresetTreeViewItemGroup::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    return m_accepts_drops && details.description.isInt() && details.sourceComponent.get() == getOwnerView();
}

void VxPresetTreeViewItemGroup::itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex)
{
    if (!isInterestedInDragSource(details))
        return;
    const int index = static_cast<int>(details.description);
    auto* dragged = dynamic_cast<VxPresetTreeViewItemPreset*>(getSubItem(index));
    // An index that matches no row, such as -1, ends here.
    if (dragged == nullptr)
        return;
    // The insert index is a gap counted with the dragged row still in place. Row 1 dropped at gap
    // 4 moves down by 4 - 1 - 1 = 2, row 3 at gap 1 moves up by 2, and row 2 at gap 2 or 3 gives a
    // count of 0.
    const bool down = index < insertIndex;
    const std::int32_t direction = down ? 2 : 1;
    const std::int32_t count = down ? insertIndex - index - 1 : index - insertIndex;
    const auto status = InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>()->changePosition(
        dragged->getPreset()->getId(), direction, count);
    VX_ASSERT(status == VX::Preset::Result::Ok);
}
} // namespace VX::UI
