#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The project export: a placeholder that holds the dialog's place until its content exists.
class VxExportDialog : public juce::Component, public VxIDialogBase
{
public:
    VxExportDialog()
        : VxIDialogBase(*this, VxDialogId::Export)
    {
        setName("VxExportDialog");
        setSize(400, 300);
    }
};
} // namespace VX::UI
