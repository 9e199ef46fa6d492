#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The preset manager: a placeholder that holds the dialog's place until its content exists.
class VxPresetDialog : public juce::Component, public VxIDialogBase
{
public:
    VxPresetDialog()
        : VxIDialogBase(*this, VxDialogId::PresetManager)
    {
        setName("VxPresetDialog");
    }
};
} // namespace VX::UI
