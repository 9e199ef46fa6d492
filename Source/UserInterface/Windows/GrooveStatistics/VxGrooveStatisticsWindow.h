#pragma once

#include "UserInterface/Dialogs/VxDialogWindowComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The groove statistics (custom record layout): a placeholder that holds the dialog's place until its content exists.
class VxGrooveStatisticsWindow : public juce::Component, public VxDialogWindowComponent
{
public:
    VxGrooveStatisticsWindow()
    {
        setName("VxGrooveStatisticsWindow");
    }
    bool dialogShouldClose() override { return true; }
};
} // namespace VX::UI
