#pragma once

#include "UserInterface/Dialogs/VxDialogWindowComponent.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The virtual-lathe (layout) settings: a placeholder that holds the dialog's place until its content exists.
class VxLayoutSettingsDialog : public juce::Component, public VxIDialogBase, public VxDialogWindowComponent
{
public:
    VxLayoutSettingsDialog()
        : VxIDialogBase(*this, VxDialogId::LayoutSettings)
    {
        setName("VxLayoutSettingsDialog");
    }
    bool dialogShouldClose() override { return true; }
};
} // namespace VX::UI
