#pragma once

#include "Components/ProjectData/ProjectSettings/VxDebugSettings.h"
#include "Components/ProjectData/ProjectSettings/VxLayoutSettings.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Common/VxEditsOfReplacedProject.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"
#include "UserInterface/Dialogs/VxDialogWindowComponent.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace VX::UI
{
// The virtual-lathe settings: edits a working copy of the project's layout settings (lathe, pitch control,
// record, groove) and debug settings; Apply and Ok copy it into the project. Lives hidden in its window
// between showings, keeping its copy. The lathe model decides between the full pages (VMS80, Kestrane) and
// the compact ones (VMS70, ComingSoon).
class VxLayoutSettingsDialog : public VxControlSet,
                               public Data::VxProjectDataChangeNotificationClient<VxLayoutSettingsDialog>,
                               public VxMessageListener<VxLayoutSettingsDialog>,
                               public VxIDialogBase,
                               public VxDialogWindowComponent
{
public:
    // The change information of the dialog's reloads and of every edit of its controls.
    static constexpr int changeInfo = 512;
    static constexpr int dialogWidth = 740;

    VxLayoutSettingsDialog();
    ~VxLayoutSettingsDialog() override;

    // Copies the project's layout and debug settings into the working copies and reads the display units. While
    // another thread holds the project data it answers false and copies later, with the controls, unless the
    // copy has been edited meanwhile.
    bool updateSettings();
    // Writes the working copies into the project; false when the project data were busy (nothing written).
    bool applySettings();
    // Rebuilds every control from the working copy; the dialog is clean afterwards.
    void updateControls() override;
    void resized() override;

    bool dialogShouldClose() override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    // For inspection.
    Data::VxLayoutSettings& getWorkingCopy() { return m_layout_settings; }
    Data::VxDebugSettings& getDebugSettings() { return m_debug_settings; }
    bool usesMetricUnits() const { return m_use_metric_units; }
    std::size_t getSettingsHash() const { return m_settings_hash; }
    Data::VxProjectDataEnum<Data::VxPitchComputer>& getPitchComputer() { return m_pitch_computer; }
    Data::VxProjectDataLayoutPitchRange& getMarkerPitchLpi() { return m_marker_pitch_lpi; }
    Data::VxProjectDataLayoutPitchRange& getLeadOutPitchLpi() { return m_lead_out_pitch_lpi; }
    VxControlGroup& getLatheGroup() { return m_lathe_group; }
    VxControlGroup& getCalibrationGroup() { return m_calibration_group; }
    VxControlGroup& getRecordGroup() { return m_record_group; }
    VxControlGroup& getGrooveGroup() { return m_groove_group; }
    VxControlGroup& getPitchControlGroup() { return m_pitch_control_group; }
    VxControlGroup& getLeadInGroup() { return m_lead_in_group; }
    VxControlGroup& getLeadOutGroup() { return m_lead_out_group; }
    VxControlGroup& getMarkerGroup() { return m_marker_group; }
    VxControlGroup& getAdvancedGroup() { return m_advanced_group; }
    juce::TextButton& getCloseButton() { return m_close_button; }
    juce::TextButton& getOkButton() { return m_ok_button; }
    juce::TextButton& getApplyButton() { return m_apply_button; }
    juce::TextButton& getDebugSettingsButton() { return m_debug_settings_button; }
    juce::TextButton& getHelpButton() { return m_help_button; }

    // The sub-windows, as the buttons open them.
    void showDebugSettingsWindow();
    void showCustomRecordLayoutWindow();

private:
    void handleMessageApplicationSettingsChanged(const VxMessageApplicationSettingsChanged& message);
    void handleMessageLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& message);

    void buildLatheGroup();
    void buildCalibrationGroup();
    void buildRecordGroup();
    void buildFullPages();
    void buildCompactPages();
    bool usesFullPages() const;

    void setEdited(bool edited);
    void onOkClicked();
    void onCloseClicked();
    void onHelpClicked();
    void hideWindow();
    void showWindow();
    void launchSubWindow(std::unique_ptr<juce::Component> content, const juce::String& title);
    bool reloadOnceFree();
    // The working copy differs from the project's settings it was read from.
    bool holdsUnappliedEdits() const;
    void revertToProject();
    // What the user changed in the working copies, carried over the settings given.
    void carryOverEditsOnto(Data::VxLayoutSettings& layout, Data::VxDebugSettings& debug) const;

    Data::VxLayoutSettings m_layout_settings;
    Data::VxDebugSettings m_debug_settings;
    std::size_t m_settings_hash = 0;
    // The copy's hash when a reload found the project data busy.
    std::size_t m_hash_when_busy = 0;
    // The project's settings when the working copies were read: what differs from them is the user's. Copies, so
    // that they follow no edit of the dialog.
    std::optional<Data::VxLayoutSettings> m_settings_as_read;
    std::optional<Data::VxDebugSettings> m_debug_as_read;
    std::uint64_t m_project_generation = 0;
    VxEditsOfReplacedProject m_edits_of_replaced_project;
    bool m_use_metric_units = true;
    Data::VxProjectDataEnum<Data::VxPitchComputer> m_pitch_computer{Data::ItemId::PitchComputer};
    Data::VxProjectDataLayoutPitchRange m_marker_pitch_lpi{Data::ItemId::MarkerPitch};
    Data::VxProjectDataLayoutPitchRange m_lead_out_pitch_lpi{Data::ItemId::LeadOutPitch};
    VxControlGroup m_lathe_group;
    VxControlGroup m_calibration_group;
    VxControlGroup m_record_group;
    VxControlGroup m_groove_group;
    VxControlGroup m_pitch_control_group;
    VxControlGroup m_lead_in_group;
    VxControlGroup m_lead_out_group;
    VxControlGroup m_marker_group;
    VxControlGroup m_advanced_group;
    juce::TextButton m_close_button;
    juce::TextButton m_ok_button;
    juce::TextButton m_apply_button;
    juce::TextButton m_debug_settings_button;
    juce::TextButton m_help_button;
    // Made on the message thread once, copied by the tasks that other threads post.
    juce::Component::SafePointer<VxLayoutSettingsDialog> m_self;

    ProjectHandling::VxProjectDataRetry m_reload{[this] { return reloadOnceFree(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxLayoutSettingsDialog)
};
} // namespace VX::UI
