#include "UserInterface/Sections/Scope/VxScopeSection.h"

namespace VX::UI
{
VxScopeSection::VxScopeSection()
{
    setName("VxScopeSection");
    addAndMakeVisible(m_scope_gl_component);
}
} // namespace VX::UI
