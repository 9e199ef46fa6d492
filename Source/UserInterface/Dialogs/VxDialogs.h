#pragma once

#include "UserInterface/Common/VxHeldModifierKeys.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "UserInterface/VxUIComponent.h"

#include <functional>
#include <memory>

namespace VX::UI
{
class VxDialogWindow;
class VxWebBrowserDialog;

// The dialog launcher. Keeps the help window, the information window (acknowledgements or what's new, the
// newer replacing the other), the two settings windows and the groove statistics; every other dialog is modal
// and deletes itself when dismissed.
class VxDialogs : public VxUIComponent, public VxIDialogs
{
public:
    // Needs the style registered; the pages come from the application's help folder.
    VxDialogs();
    // The pages come from the given folder.
    explicit VxDialogs(juce::File helpFolder);
    ~VxDialogs() override;

    void setRunLevel(RunLevel runLevel) override;

    void showLayoutSettings(juce::Component* parent) override;
    void showAnalysisSettings(juce::Component* parent) override;
    void showGrooveStatistics(juce::Component* parent) override;
    void showHelp(juce::Component* parent, juce::String anchor) override;
    void showAcknowledgements(juce::Component* parent) override;
    void showWhatsNew(juce::Component* parent) override;
    void showAbout(juce::Component* parent) override;
    void showEffectsDialogTest() override;
    void showApplicationSettings(juce::Component* parent) override;
    void showProjectInfo(juce::Component* parent) override;
    void showExportDialog(juce::Component* parent) override;
    void showPresetDialog(juce::Component* parent) override;
    void showSavePresetDialog(juce::Component* parent) override;
    void showSendCrashLogDialog(juce::Component* parent) override;
    void showTestDialog(juce::Component* parent) override;
    void showDebugSettingsDialog(juce::Component* parent) override;

    // The test dialog belongs to the automated testing above this layer, which installs how to make one; without
    // it showTestDialog logs an error line and shows nothing. Answers the creator it replaces, so that it can
    // be put back.
    using ContentCreator = std::function<std::unique_ptr<juce::Component>()>;
    static ContentCreator installTestDialogCreator(ContentCreator creator);

    // The scale of the display that holds the point (0, 0); 1.0 when there is none.
    static double getDisplayScaleFactor();
    // stem@2x.html above scale 1, else stem@1x.html.
    static juce::String getPageName(const juce::String& stem, double scaleFactor);

private:
    // The page in the help folder; an empty file, after the error line and the message box, when it is missing.
    juce::File findPage(const juce::String& name, const char* missingLogText) const;

    juce::File m_help_folder;
    // Dialogs come and go with keys held: a dismissed dialog can take a release with it.
    VxHeldModifierKeys m_held_modifier_keys;
    std::unique_ptr<VxWebBrowserDialog> m_help_window;
    std::unique_ptr<VxWebBrowserDialog> m_information_window;
    std::unique_ptr<VxDialogWindow> m_layout_settings_window;
    std::unique_ptr<VxDialogWindow> m_analysis_settings_window;
    std::unique_ptr<VxDialogWindow> m_groove_statistics_window;
};
} // namespace VX::UI
