#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A non-modal dialog window on the desktop with only a close button. The close button and Escape hide it
// when its content, a VxDialogWindowComponent, allows; the window is kept for the next showing, and one kept on
// top is on top again at each showing.
class VxDialogWindow : public VxUIComponent, public juce::DialogWindow
{
public:
    explicit VxDialogWindow(const juce::String& title);

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    void visibilityChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxDialogWindow)
};
} // namespace VX::UI
