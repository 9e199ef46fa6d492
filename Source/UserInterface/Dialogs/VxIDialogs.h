#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The one service through which every dialog of the application is opened; the parent is the component
// the dialog is centred on. Message thread only.
class VxIDialogs : public Interfaceable, public InterfaceClass<VxIDialogs>
{
public:
    ~VxIDialogs() override = default;

    virtual void showLayoutSettings(juce::Component* parent) = 0;
    virtual void showAnalysisSettings(juce::Component* parent) = 0;
    virtual void showGrooveStatistics(juce::Component* parent) = 0;
    // The anchor is accepted; the page opens at its start.
    virtual void showHelp(juce::Component* parent, juce::String anchor) = 0;
    virtual void showAcknowledgements(juce::Component* parent) = 0;
    virtual void showWhatsNew(juce::Component* parent) = 0;
    virtual void showAbout(juce::Component* parent) = 0;
    virtual void showEffectsDialogTest() = 0;
    virtual void showApplicationSettings(juce::Component* parent) = 0;
    virtual void showProjectInfo(juce::Component* parent) = 0;
    virtual void showExportDialog(juce::Component* parent) = 0;
    virtual void showPresetDialog(juce::Component* parent) = 0;
    virtual void showSavePresetDialog(juce::Component* parent) = 0;
    virtual void showSendCrashLogDialog(juce::Component* parent) = 0;
    virtual void showTestDialog(juce::Component* parent) = 0;
    virtual void showDebugSettingsDialog(juce::Component* parent) = 0;
};
} // namespace VX::UI
