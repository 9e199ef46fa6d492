#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The about box: a placeholder that holds the dialog's place until its content exists.
class VxAboutDialog : public juce::Component, public VxIDialogBase
{
public:
    VxAboutDialog()
        : VxIDialogBase(*this, VxDialogId::About)
    {
        setName("VxAboutDialog");
    }
};
} // namespace VX::UI
