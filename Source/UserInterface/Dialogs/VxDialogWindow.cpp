#include "UserInterface/Dialogs/VxDialogWindow.h"

#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Common/VxAlwaysOnTopState.h"
#include "UserInterface/Dialogs/VxDialogWindowComponent.h"

namespace VX::UI
{
VxDialogWindow::VxDialogWindow(const juce::String& title)
    : juce::DialogWindow(title, m_style->getColour(Style::VxColourId::DialogBackground), false, true, 1.0f)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    // The keyboard focus the window gets goes on to the first control of its content: left with the window, it
    // moved nowhere on Tab.
    setWantsKeyboardFocus(false);
}

void VxDialogWindow::closeButtonPressed()
{
    auto* content = dynamic_cast<VxDialogWindowComponent*>(getContentComponent());
    if (content != nullptr && content->dialogShouldClose())
        setVisible(false);
}

bool VxDialogWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}

void VxDialogWindow::visibilityChanged()
{
    // Before the base class, which brings the window to the front and so maps it.
    VxAlwaysOnTopState::renewBeforeShowing(*this);
    juce::DialogWindow::visibilityChanged();
}
} // namespace VX::UI
