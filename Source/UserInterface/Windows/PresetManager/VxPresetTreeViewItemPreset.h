#pragma once

#include "Components/Presets/VxPreset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// One preset's row. User presets can be renamed (double click) and dragged; factory presets neither.
class VxPresetTreeViewItemPreset : public juce::TreeViewItem
{
public:
    explicit VxPresetTreeViewItemPreset(std::shared_ptr<Preset::VxPreset> preset);

    std::shared_ptr<Preset::VxPreset> getPreset() const { return m_preset; }
    juce::String getPresetTitle() const;
    // Stores the new name through the preset handler under a read try-lock; false, storing nothing, when the
    // project data are busy.
    bool setPresetTitle(const juce::String& title);

    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return 30; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void itemDoubleClicked(const juce::MouseEvent& event) override;
    void itemSelectionChanged(bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    // The whole name while the row is too narrow for it.
    juce::String getTooltip() override;

private:
    std::shared_ptr<Preset::VxPreset> m_preset;
};
} // namespace VX::UI
