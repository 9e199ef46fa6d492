#pragma once

#include "Components/ProjectData/ApplicationSettings/VxExportLatheMasterSettings.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VX::UI
{
class VxExportedFiles;

// The export page of the analog lathe master: the master audio of every side (one file per side or per
// track), a calibration tone and the cut sheet, in a new folder named after the project. Edits a copy of
// the lathe-master export settings, which Export stores and Back discards.
class VxExportDialogLatheMaster : public VxControlSet,
                                  public Data::VxProjectDataChangeNotificationClient<VxExportDialogLatheMaster>
{
public:
    VxExportDialogLatheMaster();
    ~VxExportDialogLatheMaster() override;

    std::function<void()> onBack;

    void updateControls() override { updateSettings(); }
    void updateSettings();
    void resized() override;
    void paint(juce::Graphics& g) override;

    void applySettings();
    void exportLatheMaster();
    // Abandons the export while the project data is busy, so that nothing is made without a title.
    void createExportDirectory(const juce::File& base, juce::File& folder);

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    // Whether the settings copy was read from the application settings (false while the data was busy; the
    // page reads them once they are free).
    bool hasSettings() const { return m_has_settings; }
    Data::VxExportLatheMasterSettings& getSettingsCopy() { return m_settings; }
    VxControlGroup& getAudioGroup() { return m_audio_group; }
    VxControlGroup& getCutSheetGroup() { return m_cut_sheet_group; }
    VxControlGroup& getExportGroup() { return m_export_group; }
    juce::TextButton& getExportButton() { return m_export_button; }
    juce::TextButton& getBackButton() { return m_back_button; }

private:
    void exportAction();
    void writeLatheMaster(VxExportedFiles& written);
    bool loadSettings();

    Data::VxExportLatheMasterSettings m_settings;
    VxControlGroup m_audio_group;
    VxControlGroup m_cut_sheet_group;
    VxControlGroup m_export_group;
    juce::TextButton m_export_button;
    juce::TextButton m_back_button;
    bool m_has_settings = false;
    ProjectHandling::VxProjectDataRetry m_load{[this] { return loadSettings(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxExportDialogLatheMaster)
};
} // namespace VX::UI
