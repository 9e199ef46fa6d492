/*
 * Turns a run level into a call of initialise or release, which derived classes implement; an
 * unknown level reaches the assertion.
 */
#include "UserInterface/Appearance/VxIResource.h"

#include "Utilities/VxAssertUtils.h"

namespace VX::UI
{
void VxIResource::setRunLevel(RunLevel runLevel)
{
    switch (runLevel)
    {
    case Initializing:
        initialise();
        break;
    case Running:
        break;
    case Shutdown:
        release();
        break;
    default:
        VX_ASSERT(!"case not handled.");
        break;
    }
}
} // namespace VX::UI
