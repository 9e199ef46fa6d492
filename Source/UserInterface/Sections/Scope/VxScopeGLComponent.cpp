#include "UserInterface/Sections/Scope/VxScopeGLComponent.h"

namespace VX::UI
{
VxScopeGLComponent::VxScopeGLComponent()
{
    setName("VxScopeGLComponent");
}

void VxScopeGLComponent::update(int /*projectStateFlags*/)
{
    repaint();
}
} // namespace VX::UI
