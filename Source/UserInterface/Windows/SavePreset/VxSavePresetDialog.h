#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The save-preset dialog: a placeholder that holds the dialog's place until its content exists.
class VxSavePresetDialog : public juce::Component, public VxIDialogBase
{
public:
    VxSavePresetDialog()
        : VxIDialogBase(*this, VxDialogId::SavePreset)
    {
        setName("VxSavePresetDialog");
    }
};
} // namespace VX::UI
