#pragma once

#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Threading
{
// Marks, while it lives, a lock held by the constructing thread that no modal loop may run under. A modal loop
// delivers on its thread whatever arrives meanwhile: a delivery that asks for such a lock again, or another
// thread that waits for it while the loop waits for that thread, never ends. Built and destroyed on one thread.
class VxNoModalLock
{
public:
    VxNoModalLock();
    ~VxNoModalLock();

    VxNoModalLock(const VxNoModalLock&) = delete;
    VxNoModalLock& operator=(const VxNoModalLock&) = delete;

    // How many such locks the calling thread holds.
    static int heldByThisThread();
    // A failed check, reported at the location, when the calling thread holds one: called where a modal loop
    // starts, or where a thread waits for one on another thread.
    static void checkNoneHeld(const VxSourceLocationInfo& location);
};
} // namespace VX::Threading
