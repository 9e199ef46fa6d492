#pragma once

#include "UserInterface/Appearance/VxIStyle.h"

namespace VX::UI
{
// Mixin of every user-interface class beside its JUCE base: the registered style, fetched once at
// construction. The style outlives every component; it is neither owned nor released here.
class VxUIComponent
{
public:
    // Throws the registry's "Interface not found: " error when no style is registered.
    VxUIComponent();

protected:
    Style::VxIStyle* m_style;
};
} // namespace VX::UI
