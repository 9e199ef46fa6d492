#include "UserInterface/Dialogs/VxDialogWindow.h"

#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Dialogs/VxDialogWindowComponent.h"

namespace VX::UI
{
VxDialogWindow::VxDialogWindow(const juce::String& title)
    : juce::DialogWindow(title, m_style->getColour(Style::VxColourId::DialogBackground), false, true, 1.0f)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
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
} // namespace VX::UI
