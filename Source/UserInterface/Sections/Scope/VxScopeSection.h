#pragma once

#include "UserInterface/Sections/Scope/VxScopeGLComponent.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The groove scope, shown in place of the record section.
class VxScopeSection : public juce::Component, public VxUIComponent
{
public:
    VxScopeSection();

    VxScopeGLComponent& getScopeGLComponent() { return m_scope_gl_component; }

private:
    VxScopeGLComponent m_scope_gl_component;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxScopeSection)
};
} // namespace VX::UI
