/*
 * Keeps a count for each thread, raised and lowered by guard objects and checked for zero.
 */
#include "Infrastructure/Threading/VxNoModalLock.h"

#include "Utilities/VxAssertUtils.h"

namespace VX::Threading
{
namespace
{
// Nested guards add up: two alive on one thread give 2, while other threads still read 0.
thread_local int noModalLocksHeld = 0;
}

VxNoModalLock::VxNoModalLock()
{
    ++noModalLocksHeld;
}

VxNoModalLock::~VxNoModalLock()
{
    --noModalLocksHeld;
}

int VxNoModalLock::heldByThisThread()
{
    return noModalLocksHeld;
}

void VxNoModalLock::checkNoneHeld(const VxSourceLocationInfo& location)
{
    if (noModalLocksHeld != 0)
        Util::VxAssertionControl::failedCheck(location, "!\"Lock held while a modal loop runs\"");
}
} // namespace VX::Threading
