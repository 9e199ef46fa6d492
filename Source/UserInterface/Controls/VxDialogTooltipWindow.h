#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The tooltip window of one dialog: a window of the desktop, so that a tip wider than the room left to the
// dialog's edge shows whole, which a tooltip window inside the dialog would cut. It answers only for the parts of
// its dialog, so that no part of another window shows its tip twice.
class VxDialogTooltipWindow : public juce::TooltipWindow
{
public:
    // The dialog outlives this window.
    explicit VxDialogTooltipWindow(juce::Component& dialog, int millisecondsBeforeTipAppears = 700);

    juce::String getTipFor(juce::Component& component) override;

private:
    juce::Component& m_dialog;
};
} // namespace VX::UI
