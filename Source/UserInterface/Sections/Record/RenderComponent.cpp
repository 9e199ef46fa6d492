#include "UserInterface/Sections/Record/RenderComponent.h"

namespace VX::UI
{
RenderComponent::RenderComponent()
{
    setName("RenderComponent");
}
} // namespace VX::UI
