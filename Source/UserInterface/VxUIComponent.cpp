/*
 * Fetches the shared style from the interface registry while a component is being constructed.
 */
#include "UserInterface/VxUIComponent.h"

#include "InterfaceManagement/InterfaceManager.h"

namespace VX::UI
{
VxUIComponent::VxUIComponent() : m_style(InterfaceManager::getTypedInterface<Style::VxIStyle>())
{
}
} // namespace VX::UI
