#pragma once

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Controls/VxDialogTooltipWindow.h"
#include "UserInterface/Controls/VxIPendingEdit.h"
#include "UserInterface/Controls/VxTextEditor.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeView.h"
#include "Utilities/VxUuid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// The preset manager: both preset groups in a tree, and the actions on the selected preset. Every change goes
// through the preset handler, whose announcement rebuilds the tree.
class VxPresetDialog : public juce::Component,
                       public juce::TextEditor::Listener,
                       public VxUIComponent,
                       public VxMessageListener<VxPresetDialog>,
                       public VxIDialogBase,
                       public VxIPendingEdit
{
public:
    VxPresetDialog();
    ~VxPresetDialog() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    // The description typed into the editor, stored before a button acts.
    void commitPendingEdit() override;

    void onSelectionChanged(std::shared_ptr<Preset::VxPreset> preset);
    void updateControls();
    void updatePresetTree();
    // Selects the preset the project was made with; false, selecting nothing, while the project data are busy.
    bool selectAppliedPresetOfPreset();

    std::shared_ptr<Preset::VxPreset> getSelectedPreset() const { return m_selected_preset; }
    const Util::VxUuid& getSelectedPresetId() const { return m_selected_preset_id; }
    VxPresetTreeView& getTree() { return m_preset_tree; }
    VxTextEditor& getDescriptionEditor() { return m_description_editor; }
    juce::TextButton& getDuplicateButton() { return m_duplicate_button; }
    juce::TextButton& getRenameButton() { return m_rename_button; }
    juce::TextButton& getDeleteButton() { return m_delete_button; }
    juce::TextButton& getDefaultButton() { return m_default_button; }
    juce::TextButton& getCloseButton() { return m_close_button; }
    juce::TextButton& getMoveUpButton() { return m_move_up_button; }
    juce::TextButton& getMoveDownButton() { return m_move_down_button; }

private:
    void onPresetsChanged(const VxMessagePresetsChanged& message);
    void closeDialog(int result);
    void duplicateSelectedPreset();
    void renameSelectedPreset();
    void deleteSelectedPreset();
    void setDefaultPreset();
    void moveSelectedPreset(std::int32_t direction);
    bool selectAppliedPresetOnceFree();
    bool storeDescription(const std::shared_ptr<Preset::VxPreset>& preset);
    void setUpButton(juce::TextButton& button, const juce::String& text, std::function<void()> action);

    Preset::VxIPresetHandler* m_preset_handler;
    std::shared_ptr<Preset::VxPreset> m_selected_preset;
    Util::VxUuid m_selected_preset_id;
    juce::TextButton m_duplicate_button;
    juce::TextButton m_rename_button;
    juce::TextButton m_delete_button;
    juce::TextButton m_default_button;
    juce::TextButton m_close_button;
    juce::TextButton m_move_up_button;
    juce::TextButton m_move_down_button;
    VxPresetTreeView m_preset_tree;
    VxTextEditor m_description_editor;
    // The dialog is a window of its own, which the main window's tooltip window does not serve: a name cut in its
    // row shows wholly here.
    VxDialogTooltipWindow m_tooltip_window{*this};
    ProjectHandling::VxProjectDataRetry m_select_retry{[this] { return selectAppliedPresetOnceFree(); }};
};
} // namespace VX::UI
