/*
 * Every override here ignores what it is passed (parent component, text or run level) and returns
 * at once, so code under test can ask for a dialog and carry on without a window. No state is
 * kept: a request leaves no trace unless a derived class records it in an override of its own,
 * with the same signature.
 */
#pragma once

#include "UserInterface/Dialogs/VxIDialogs.h"

namespace Quorvin::Test
{
// A dialog service that opens nothing; a test overrides the few dialogs it looks at.
class DialogsStandIn : public VX::UI::VxIDialogs
{
public:
    void setRunLevel(RunLevel) override {}
    void showLayoutSettings(juce::Component*) override {}
    void showAnalysisSettings(juce::Component*) override {}
    void showGrooveStatistics(juce::Component*) override {}
    void showHelp(juce::Component*, juce::String) override {}
    void showAcknowledgements(juce::Component*) override {}
    void showWhatsNew(juce::Component*) override {}
    void showAbout(juce::Component*) override {}
    void showEffectsDialogTest() override {}
    void showApplicationSettings(juce::Component*) override {}
    void showProjectInfo(juce::Component*) override {}
    void showExportDialog(juce::Component*) override {}
    void showPresetDialog(juce::Component*) override {}
    void showSavePresetDialog(juce::Component*) override {}
    void showSendCrashLogDialog(juce::Component*) override {}
    void showTestDialog(juce::Component*) override {}
    void showDebugSettingsDialog(juce::Component*) override {}
};
} // namespace Quorvin::Test
