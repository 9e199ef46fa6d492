#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Controls/VxToggleButton.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace VX::UI
{
// The project export: a chooser of the export type whose Next shows the page of the chosen type in the same
// window (lathe master, analog preview or issue list); a page's Back returns to the chooser. The Kestrane
// master package (one groove file per side) is built in but not offered.
class VxExportDialog : public juce::Component,
                       public VxUIComponent,
                       public VxIDialogBase,
                       public VxMessageListener<VxExportDialog>
{
public:
    // Asks where to save (title, initial file, wildcard pattern); the empty file when the user cancels.
    using SaveChooser = std::function<juce::File(const juce::String&, const juce::File&, const juce::String&)>;

    VxExportDialog();
    ~VxExportDialog() override;

    void resized() override;

    void onClickNextButton();
    void showExportTypeSelection();
    void onCloseDialog(const VxMessageCloseDialog& message);
    void closeDialog();
    juce::File showSaveAsFileDialog(const juce::String& extension);
    bool exportKestraneMaster();
    void setWindowTitle(const juce::String& title);

    // Replaces the framework's modal save chooser.
    void setSaveChooser(SaveChooser chooser) { m_save_chooser = std::move(chooser); }

    // The groove-file flags of a side: speed (1 at 33 1/3 rpm, else 2), channel layout, raw payload.
    static std::uint64_t kestraneFlags(Data::VxPlaybackSpeed speed, bool equidistantGroove);

    juce::Component* getCurrentPage() const { return m_current_page.get(); }
    VxToggleButton& getIssuesChoice() { return m_issues_choice; }
    VxToggleButton& getPreviewChoice() { return m_preview_choice; }
    VxToggleButton& getLatheMasterChoice() { return m_lathe_master_choice; }
    VxToggleButton& getKestraneMasterChoice() { return m_kestrane_master_choice; }
    juce::TextButton& getNextButton() { return m_next_button; }
    juce::TextButton& getCancelButton() { return m_cancel_button; }

private:
    void setChooserVisible(bool visible);

    std::unique_ptr<juce::Component> m_current_page;
    VxToggleButton m_issues_choice{"Issues"};
    VxToggleButton m_preview_choice{"Preview"};
    VxToggleButton m_lathe_master_choice{"Analog Lathe Master"};
    VxToggleButton m_kestrane_master_choice{""};
    juce::Label m_issues_description;
    juce::Label m_preview_description;
    juce::Label m_lathe_master_description;
    juce::Label m_kestrane_master_description;
    juce::TextButton m_next_button;
    juce::TextButton m_cancel_button;
    SaveChooser m_save_chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxExportDialog)
};
} // namespace VX::UI
