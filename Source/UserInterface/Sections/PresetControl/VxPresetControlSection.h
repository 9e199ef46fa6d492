#pragma once

#include "Components/Presets/VxPreset.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/VxUIComponent.h"
#include "Utilities/VxUuid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace VX::Preset
{
class VxIPresetHandler;
}

namespace VX::UI
{
class VxICommandHandler;

// The preset chooser: every preset (factory presets, a separator, user presets), the project's preset
// selected, and the entry shown marked " *" while the project's settings differ from it. Choosing an entry
// applies it at once. Beside it the buttons of the layout settings, saving a preset and the preset manager.
// Message thread only.
class VxPresetControlSection : public juce::Component,
                               public VxUIComponent,
                               public VxMessageListener<VxPresetControlSection>
{
public:
    using PresetId = Util::VxUuid;

    VxPresetControlSection();
    ~VxPresetControlSection() override;

    // Rebuilds the list from the preset handler and selects the project's preset (the remembered one while the
    // project data is busy), else the default preset.
    void updatePresets();
    // Shows the preset's entry (the default preset's when it is not listed) without applying it.
    void setSelectedPreset(const PresetId& id);
    // The listed preset with that id, else the default preset, else nothing.
    std::shared_ptr<Preset::VxPreset> getPresetById(const PresetId& id) const;
    // The id of the preset the combo shows.
    PresetId getSelectedPresetId() const;
    // Applies the preset the combo shows when it is not the remembered one.
    void applySelectedPreset();

    juce::ComboBox& getPresetCombo() { return m_preset_combo; }
    PresetId getRememberedPresetId() const { return m_selected_preset_id; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void handleMessagePresetsChanged(const VxMessagePresetsChanged& message);
    void handleMessageProjectMetadataChanged(const VxMessageProjectMetadataChanged& message);
    // The preset the project names; nothing while another thread holds the project data.
    std::optional<PresetId> readProjectPresetId() const;
    struct ProjectPreset
    {
        PresetId id;
        std::string title;
    };
    // The id and title of the preset the project names; nothing while another thread holds the project data.
    std::optional<ProjectPreset> readProjectPreset() const;
    void listUninstalledProjectPreset(const ProjectPreset& project_preset);
    std::shared_ptr<Preset::VxPreset> findListedPreset(const PresetId& id) const;
    int findItemIdOf(const std::shared_ptr<Preset::VxPreset>& item) const;
    void markShownEntry(int shownItemId);
    void updateComboTooltip();

    VxICommandHandler* m_command_handler = nullptr;
    Preset::VxIPresetHandler* m_preset_handler = nullptr;
    juce::ComboBox m_preset_combo;
    // The entry of a preset that the project names and that is not installed here, listed first.
    int m_project_item_id = 1;
    int m_factory_item_id_base = 10000;
    int m_user_item_id_base = 20000;
    VxDrawableButton m_layout_settings_button;
    VxDrawableButton m_save_preset_button;
    VxDrawableButton m_manage_presets_button;
    std::map<int, std::shared_ptr<Preset::VxPreset>> m_item_ids_map;
    PresetId m_selected_preset_id;
    PresetId m_default_preset_id = PresetId::createRandom();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxPresetControlSection)
};
} // namespace VX::UI
