#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The project info: a placeholder that holds the dialog's place until its content exists.
class VxProjectInfoDialog : public juce::Component, public VxIDialogBase
{
public:
    VxProjectInfoDialog()
        : VxIDialogBase(*this, VxDialogId::ProjectInfo)
    {
        setName("VxProjectInfoDialog");
    }
};
} // namespace VX::UI
