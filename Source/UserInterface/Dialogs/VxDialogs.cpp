#include "UserInterface/Dialogs/VxDialogs.h"

#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxIStyle.h"

namespace VX::UI
{
VxDialogs::VxDialogs()
    : m_style(InterfaceManager::getTypedInterface<Style::VxIStyle>())
{
}

void VxDialogs::setRunLevel(RunLevel /*runLevel*/)
{
}
} // namespace VX::UI
