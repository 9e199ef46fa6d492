#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The application settings: a placeholder that holds the dialog's place until its content exists.
class VxApplicationSettingsDialog : public juce::Component, public VxIDialogBase
{
public:
    VxApplicationSettingsDialog()
        : VxIDialogBase(*this, VxDialogId::ApplicationSettings)
    {
        setName("VxApplicationSettingsDialog");
    }
};
} // namespace VX::UI
