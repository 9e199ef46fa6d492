#include "UserInterface/Sections/Scope/VxScopeGLComponent.h"

namespace VX::UI
{
namespace
{
// The text of the groove warning the view shows while the groove needs processing.
[[maybe_unused]] const juce::Identifier scopeGrooveWarningTextId("TextIdDialogAlertGrooveNeedsProcessing");
} // namespace

VxScopeGLComponent::VxScopeGLComponent()
{
    setName("VxScopeGLComponent");
}

void VxScopeGLComponent::update(int /*projectStateFlags*/)
{
    repaint();
}
} // namespace VX::UI
