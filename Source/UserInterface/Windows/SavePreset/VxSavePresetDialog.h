#pragma once

#include "Components/Presets/VxPreset.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "UserInterface/Controls/VxTextEditor.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace VX::Preset
{
class VxIPresetHandler;
}

namespace VX::UI
{
// Stores the project's current settings as a user preset under a typed title and applies it: a new title adds
// a preset, the title of a user preset overwrites it after the user agrees, a factory preset's title is
// refused and the dialog stays open with the title selected. Ends its window with 1 after saving (or another
// error while saving) and with 2 on Cancel, Escape or CloseDialog. Busy project data, or another project opened
// since the dialog came up, save nothing and keep the dialog open with the title. Message thread only.
class VxSavePresetDialog : public juce::Component, public VxUIComponent, public VxIDialogBase
{
public:
    // The longest title Save and Return take, in characters.
    static constexpr int maximumTitleLength = 99;

    VxSavePresetDialog();

    void resized() override;
    void paint(juce::Graphics& g) override;

    // Save is enabled for 1 to 99 characters.
    void validateTitle();
    void savePreset(const juce::String& title);
    void closeDialog(int result);

    VxTextEditor& getTitleEditor() { return m_title_editor; }
    const juce::Label& getTitleLabel() const { return m_title_label; }
    juce::TextButton& getSaveButton() { return m_save_button; }
    juce::TextButton& getCancelButton() { return m_cancel_button; }

private:
    std::shared_ptr<Preset::VxPreset> findPresetByName(const juce::String& title) const;
    static bool confirmOverwrite(const Preset::VxPreset& preset);
    static bool isTitleAccepted(const juce::String& title);
    void saveOverExisting(const std::shared_ptr<Preset::VxPreset>& preset, bool& closeOnExit);
    void saveAsNew(const juce::String& title, bool& closeOnExit);
    // Holds the write lock when the project data are free and still those of the project the dialog was opened
    // on; otherwise tells the user why nothing is saved.
    bool mayTakeProjectSettings(ProjectHandling::VxProjectDataLock& lock) const;

    Preset::VxIPresetHandler* m_preset_handler;
    juce::TextButton m_save_button;
    juce::TextButton m_cancel_button;
    juce::Label m_title_label;
    VxTextEditor m_title_editor;
    bool m_focus_given = false;
    std::uint64_t m_project_generation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxSavePresetDialog)
};
} // namespace VX::UI
