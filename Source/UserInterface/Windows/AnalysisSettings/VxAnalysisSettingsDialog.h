#pragma once

#include "Components/ProjectData/ProjectSettings/VxAnalysisSettings.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Common/VxEditsOfReplacedProject.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"
#include "UserInterface/Dialogs/VxDialogWindowComponent.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace VX::UI
{
// Edits a working copy of the project's analysis settings (issue sorting and filtering, warning thresholds);
// Apply and Ok copy it into the project. Lives hidden in its window between showings, keeping its copy.
class VxAnalysisSettingsDialog : public VxControlSet,
                                 public Data::VxProjectDataChangeNotificationClient<VxAnalysisSettingsDialog>,
                                 public VxMessageListener<VxAnalysisSettingsDialog>,
                                 public VxIDialogBase,
                                 public VxDialogWindowComponent
{
public:
    VxAnalysisSettingsDialog();
    ~VxAnalysisSettingsDialog() override;

    // Copies the project's settings into the working copy and reads the display units. While another thread
    // holds the project data it answers false and copies later, with the controls, unless the copy has been
    // edited meanwhile.
    bool updateSettings();
    // Rebuilds the controls from the working copy; the dialog is clean afterwards.
    void updateControls() override;
    // Writes the working copy into the project; false when the project data were busy (nothing written).
    bool applySettings();

    bool dialogShouldClose() override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    void resized() override;

    // For inspection.
    Data::VxAnalysisSettings& getWorkingCopy() { return m_analysis_settings; }
    bool usesMetricUnits() const { return m_use_metric_units; }
    VxControlGroup& getFilterGroup() { return m_filter_group; }
    VxControlGroup& getThresholdGroup() { return m_threshold_group; }
    juce::TextButton& getApplyButton() { return m_apply_button; }
    juce::TextButton& getCloseButton() { return m_close_button; }
    juce::TextButton& getOkButton() { return m_ok_button; }

private:
    void handleMessageApplicationSettingsChanged(const VxMessageApplicationSettingsChanged& message);
    void handleMessageAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& message);

    void updateButtonStates();
    void setEdited(bool edited);
    void onOkClicked();
    void onCloseClicked();
    void hideWindow();
    void showWindow();
    // Reloads the copy and rebuilds the controls on the message thread, later.
    void postReload(bool reloadSettings);
    bool reloadOnceFree();
    // The working copy differs from the project's settings it was read from.
    bool holdsUnappliedEdits() const;
    void revertToProject();

    Data::VxAnalysisSettings m_analysis_settings;
    // The project's settings when the working copy was read: what differs from them is the user's. A copy, so
    // that it follows no edit of the dialog.
    std::optional<Data::VxAnalysisSettings> m_settings_as_read;
    std::uint64_t m_project_generation = 0;
    VxEditsOfReplacedProject m_edits_of_replaced_project;
    bool m_use_metric_units = true;
    VxControlGroup m_filter_group;
    VxControlGroup m_threshold_group;
    juce::TextButton m_apply_button;
    juce::TextButton m_close_button;
    juce::TextButton m_ok_button;
    // Lets posted reloads find out that the dialog is gone.
    std::shared_ptr<VxAnalysisSettingsDialog*> m_alive;
    // The copy's hash when a reload found the project data busy.
    std::size_t m_hash_when_busy = 0;
    ProjectHandling::VxProjectDataRetry m_reload{[this] { return reloadOnceFree(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAnalysisSettingsDialog)
};
} // namespace VX::UI
