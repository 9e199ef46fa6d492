#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The debug settings: a placeholder that holds the dialog's place until its content exists.
class VxDebugSettingsDialog : public juce::Component, public VxIDialogBase
{
public:
    VxDebugSettingsDialog()
        : VxIDialogBase(*this, VxDialogId::DebugSettings)
    {
        setName("VxDebugSettingsDialog");
    }
};
} // namespace VX::UI
