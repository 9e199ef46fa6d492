/*
 * Looks up preset rows by id, selects them and reports the selection through
 * m_on_selection_changed. The lookups walk the rows currently in the tree, so a preset inside a
 * closed group is not found.
 */
#include "UserInterface/Windows/PresetManager/VxPresetTreeView.h"

#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewComponentPreset.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemPreset.h"

namespace VX::UI
{
VxPresetTreeView::VxPresetTreeView() = default;

VxPresetTreeView::~VxPresetTreeView()
{
    // Does nothing more if the owner has already deleted the root.
    deleteRootItem();
}

void VxPresetTreeView::paintOverChildren(juce::Graphics& g)
{
    // True also while a child, such as a title being edited, has the focus.
    if (hasKeyboardFocus(true))
        VxLookAndFeel::drawFocusMark(g, *InterfaceManager::getTypedInterface<Style::VxIStyle>(),
                                     getLocalBounds().toFloat(), 3.0f);
}

void VxPresetTreeView::focusOfChildComponentChanged(FocusChangeType)
{
    // The mark depends on the children's focus, so it must be redrawn when that moves.
    repaint();
}

VxPresetTreeViewItemPreset* VxPresetTreeView::findItem(const Util::VxUuid& id) const
{
    for (int row = 0; row < getNumRowsInTree(); ++row)
        if (auto* item = dynamic_cast<VxPresetTreeViewItemPreset*>(getItemOnRow(row));
            item != nullptr && item->getPreset()->getId() == id)
            return item;
    return nullptr;
}

void VxPresetTreeView::selectItem(const Util::VxUuid& id)
{
    // Deselects the other rows first; an unknown id leaves the selection alone.
    if (auto* item = findItem(id))
        item->setSelected(true, true);
}

std::shared_ptr<Preset::VxPreset> VxPresetTreeView::findPreset(const Util::VxUuid& id) const
{
    if (id == Util::VxUuid())
        return {};
    const auto* item = findItem(id);
    return item != nullptr ? item->getPreset() : nullptr;
}

// The tree wraps each row's own component in one of its own.
VxPresetTreeViewComponentPreset* VxPresetTreeView::getPresetComponent(const juce::TreeViewItem* item) const
{
    // JUCE gives null for a row without a component, for example one scrolled out of view.
    auto* row = getItemComponent(item);
    if (row == nullptr)
        return nullptr;
    if (auto* own = dynamic_cast<VxPresetTreeViewComponentPreset*>(row))
        return own;
    for (auto* child : row->getChildren())
        if (auto* own = dynamic_cast<VxPresetTreeViewComponentPreset*>(child))
            return own;
    return nullptr;
}

// No selection reports null, but a selected row that is not a preset reports nothing, so the
// listener keeps its previous preset.
void VxPresetTreeView::notifySelectionChanged()
{
    if (getNumSelectedItems() == 0)
    {
        if (m_on_selection_changed)
            m_on_selection_changed(nullptr);
        return;
    }
    if (auto* item = dynamic_cast<VxPresetTreeViewItemPreset*>(getSelectedItem(0)); item != nullptr && m_on_selection_changed)
        m_on_selection_changed(item->getPreset());
}
} // namespace VX::UI
