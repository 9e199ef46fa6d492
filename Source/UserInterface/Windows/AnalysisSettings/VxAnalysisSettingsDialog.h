#pragma once

#include "UserInterface/Dialogs/VxDialogWindowComponent.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The analysis settings: a placeholder that holds the dialog's place until its content exists.
class VxAnalysisSettingsDialog : public juce::Component, public VxIDialogBase, public VxDialogWindowComponent
{
public:
    VxAnalysisSettingsDialog()
        : VxIDialogBase(*this, VxDialogId::AnalysisSettings)
    {
        setName("VxAnalysisSettingsDialog");
    }
    bool dialogShouldClose() override { return true; }
};
} // namespace VX::UI
