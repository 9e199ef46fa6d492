#pragma once

#include "UserInterface/Dialogs/VxIDialogs.h"

namespace VX::UI
{
namespace Style
{
class VxIStyle;
}

// The dialog launcher. Keeps the registered style, which is created before it and outlives it.
class VxDialogs : public VxIDialogs
{
public:
    // Needs the style registered.
    VxDialogs();

    void setRunLevel(RunLevel runLevel) override;

private:
    Style::VxIStyle* m_style;
};
} // namespace VX::UI
