#pragma once

#include "Components/Presets/VxPreset.h"
#include "Utilities/VxUuid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VX::UI
{
class VxPresetTreeViewComponentPreset;
class VxPresetTreeViewItemPreset;

// The preset manager's list: factory and user presets under their group titles. User presets are renamed in
// place and reordered by dragging them within their group; the owner hears of the selection through a
// callback and rebuilds the tree by giving it a new root item.
class VxPresetTreeView : public juce::TreeView, public juce::DragAndDropContainer
{
public:
    using SelectionCallback = std::function<void(std::shared_ptr<Preset::VxPreset>)>;

    VxPresetTreeView();
    ~VxPresetTreeView() override;

    VxPresetTreeViewItemPreset* findItem(const Util::VxUuid& id) const;
    void selectItem(const Util::VxUuid& id);
    std::shared_ptr<Preset::VxPreset> findPreset(const Util::VxUuid& id) const;
    void notifySelectionChanged();
    // The content of a preset row while the row is in view.
    VxPresetTreeViewComponentPreset* getPresetComponent(const juce::TreeViewItem* item) const;

    // With the keyboard focus in it, the list shows the focus mark round itself.
    void paintOverChildren(juce::Graphics& g) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    SelectionCallback m_on_selection_changed;
};
} // namespace VX::UI
