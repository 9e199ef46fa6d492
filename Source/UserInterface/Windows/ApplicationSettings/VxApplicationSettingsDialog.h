#pragma once

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"
#include "UserInterface/Windows/ApplicationSettings/VxGeneralSettingsComponent.h"
#include "UserInterface/Windows/ApplicationSettings/VxTabbedComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VxIAudioController;

namespace VX::Audio
{
class VxIAudioDeviceHandler;
} // namespace VX::Audio

namespace VX::ProjectHandling
{
class VxIProjectHandler;
} // namespace VX::ProjectHandling

namespace VX::UI
{
class VxICommandHandler;

// Edits a copy of the application settings on the tabs "General" and "Audio Device". Ok copies it back,
// writes the settings file and the audio device state and announces the change; every other way out drops
// the copy. Stops playback when it opens. Busy project data are read as soon as they are free; until then the
// General page takes no edits and Ok writes nothing.
class VxApplicationSettingsDialog : public juce::Component, public VxUIComponent, public VxIDialogBase
{
public:
    VxApplicationSettingsDialog();
    ~VxApplicationSettingsDialog() override;

    // Ok's work; false, with nothing written and the user told, when the project data are busy.
    bool applySettings();
    bool hasLoadedSettings() const { return m_loaded; }

    void resized() override;

    // For inspection.
    Data::VxApplicationSettings& getWorkingCopy() { return m_settings; }
    VxTabbedComponent& getTabs() { return m_tabs; }
    VxGeneralSettingsComponent& getGeneralPage() { return *m_general_page; }
    juce::AudioDeviceSelectorComponent& getAudioDevicePage() { return *m_audio_device_page; }
    juce::TextButton& getOkButton() { return m_ok_button; }
    juce::TextButton& getCancelButton() { return m_cancel_button; }

private:
    // False while the project data are busy.
    bool loadSettings();
    void closeDialog(int result);

    Audio::VxIAudioDeviceHandler* m_audio_device_handler = nullptr;
    ProjectHandling::VxIProjectHandler* m_project_handler = nullptr;
    VxTabbedComponent m_tabs;
    std::unique_ptr<VxGeneralSettingsComponent> m_general_page;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> m_audio_device_page;
    VxIAudioController* m_audio_controller = nullptr;
    VxICommandHandler* m_command_handler = nullptr;
    juce::TextButton m_ok_button;
    juce::TextButton m_cancel_button;
    juce::TooltipWindow m_tooltip_window{nullptr, 0};
    Data::VxApplicationSettings m_settings;
    bool m_loaded = false;
    ProjectHandling::VxProjectDataRetry m_load_retry{[this] { return loadSettings(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxApplicationSettingsDialog)
};
} // namespace VX::UI
