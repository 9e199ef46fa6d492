#pragma once

#include "Components/ProjectData/ApplicationSettings/VxExportPreviewSettings.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VX::UI
{
class VxExportedFiles;

// The export page of the analog preview: the stored stylus reproduction of every side, copied unchanged into
// one file per side or per track in a new folder named after the project. Edits a copy of the preview export
// settings, which Export stores and Back discards. Built only while the project data can be read.
class VxExportDialogAnalogPreview : public VxControlSet,
                                  public Data::VxProjectDataChangeNotificationClient<VxExportDialogAnalogPreview>
{
public:
    VxExportDialogAnalogPreview();
    ~VxExportDialogAnalogPreview() override;

    std::function<void()> onBack;

    void updateControls() override { updateSettings(); }
    void updateSettings();
    void resized() override;
    void paint(juce::Graphics& g) override;

    void applySettings();
    void exportAnalogPreview();
    void createExportDirectory(juce::File& folder, const juce::File& base, const juce::String& title);

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    // Whether the settings copy was read from the application settings (false while the data was busy; the
    // page reads them once they are free).
    bool hasSettings() const { return m_has_settings; }
    Data::VxExportPreviewSettings& getSettingsCopy() { return m_settings; }
    VxControlGroup& getAudioGroup() { return m_audio_group; }
    VxControlGroup& getExportGroup() { return m_export_group; }
    juce::TextButton& getExportButton() { return m_export_button; }
    juce::TextButton& getBackButton() { return m_back_button; }

private:
    void exportAction();
    void writePreview(VxExportedFiles& written);
    bool loadSettings();

    Data::VxExportPreviewSettings m_settings;
    VxControlGroup m_audio_group;
    VxControlGroup m_export_group;
    juce::TextButton m_export_button;
    juce::TextButton m_back_button;
    bool m_has_settings = false;
    ProjectHandling::VxProjectDataRetry m_load{[this] { return loadSettings(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxExportDialogAnalogPreview)
};
} // namespace VX::UI
