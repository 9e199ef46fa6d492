/*
 * Hands a hovered component to the base class only if it is the dialog or a descendant at any
 * depth; others get an empty tip.
 */
#include "UserInterface/Controls/VxDialogTooltipWindow.h"

namespace VX::UI
{
VxDialogTooltipWindow::VxDialogTooltipWindow(juce::Component& dialog, int millisecondsBeforeTipAppears)
    : juce::TooltipWindow(nullptr, millisecondsBeforeTipAppears), m_dialog(dialog)
{
}

juce::String VxDialogTooltipWindow::getTipFor(juce::Component& component)
{
    if (&component != &m_dialog && !m_dialog.isParentOf(&component))
        return {};
    return juce::TooltipWindow::getTipFor(component);
}
} // namespace VX::UI
